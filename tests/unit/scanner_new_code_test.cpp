// mobile_new_pairing_code: a fresh code, kept, in force at once, the old one's phones let go.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>

#include "devices/scanner/pairing_code.hpp"
#include "ipc/command_table.hpp"
#include "scanner_support.hpp"

using namespace orv;
using namespace orv::test;

namespace {

std::string slurp(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class ScannerNewCode : public ScannerTest {
 protected:
  void SetUp() override { start(); }

  std::unique_ptr<WsClient> connect_phone(const std::string& code) {
    auto phone = std::make_unique<WsClient>(port, "/?token=" + code);
    EXPECT_TRUE(phone->open());
    EXPECT_TRUE(phone->next_json());  // HELLO
    return phone;
  }

  // The status route's verdict on `code`, a scan's HTTP status with it, whether a WebSocket opens.
  struct Verdict {
    bool token_ok;
    std::string scan;
    bool socket_opens;
    bool operator==(const Verdict&) const = default;
  };
  Verdict verdict(const std::string& code) {
    const auto status = http_exchange(port, http_request("GET", "/ping?token=" + code));
    const auto scan = http_exchange(port, http_request("POST", "/api/scan?token=" + code, R"({"event":"PING"})"));
    WsClient phone(port, "/?token=" + code);
    return {status.json()["token_ok"].get<bool>(), scan.status, phone.open()};
  }

  bool still_there(WsClient& phone) {
    phone.send_json({{"event", "PING"}});
    const auto pong = phone.next_json();
    return pong && *pong == Json{{"event", "PONG"}};
  }
};

TEST_F(ScannerNewCode, TheOldCodeStopsAtOnceAndItsPhonesAreLetGo) {
  interfaces = {{"wlan0", "192.168.1.20"}};
  auto old_phone = connect_phone(kCode);
  ASSERT_TRUE(events.wait_for("mobile-device-connected"));

  const auto made = command("mobile_new_pairing_code");
  ASSERT_TRUE(made.ok()) << made.error();
  const std::string fresh = made.value()["t"];
  EXPECT_TRUE(devices::scanner::is_pairing_code(fresh)) << fresh;
  EXPECT_NE(fresh, kCode);
  // Answered like get_mobile_pairing_info, which now tells the new code too.
  EXPECT_EQ(made.value(), (Json{{"app", "orvenil"}, {"v", 1}, {"h", {"192.168.1.20"}}, {"p", port}, {"t", fresh}}));
  EXPECT_EQ(command("get_mobile_pairing_info").value(), made.value());

  // Kept in the data folder, for this user only, and what the next start reads.
  const auto file = app->data_dir / devices::scanner::kPairingCodeFile;
  EXPECT_EQ(slurp(file), fresh);
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(devices::scanner::load_or_create_pairing_code(app->data_dir).code, fresh);

  // The phone that came with the old code is told why and let go.
  EXPECT_FALSE(old_phone->next_text());
  EXPECT_EQ(old_phone->close_frame(),
            (std::pair<int, std::string>{4001, "The pairing code changed. Scan the new QR on the desktop."}));
  old_phone.reset();
  EXPECT_TRUE(events.wait_for("mobile-device-disconnected"));

  struct Case {
    std::string name, code;
    Verdict expected;
  } cases[] = {
      {"old", kCode, {false, "401 Unauthorized", false}},
      {"new", fresh, {true, "400 Bad Request", true}},  // let in; the PING body is no scan
  };
  for (const auto& c : cases) EXPECT_EQ(verdict(c.code), c.expected) << c.name;

  // A phone pairing now is given the new code.
  auto pairing = std::async(std::launch::async, [this] {
    return http_exchange(port, http_request("POST", "/api/pair", R"({"deviceId":"pixel"})"));
  });
  const auto asked = events.wait_for("mobile-pair-request");
  ASSERT_TRUE(asked);
  ASSERT_TRUE(command("mobile_approve", {{"requestId", (*asked)["id"]}, {"allow", true}}).ok());
  EXPECT_EQ(pairing.get().json()["token"], fresh);
}

TEST_F(ScannerNewCode, OnlyPhonesOfReplacedCodesAreLetGo) {
  auto first = connect_phone(kCode);
  ASSERT_TRUE(command("mobile_new_pairing_code").ok());
  EXPECT_FALSE(first->next_text());
  const std::string second_code = command("get_mobile_pairing_info").value()["t"];
  auto second = connect_phone(second_code);
  EXPECT_TRUE(still_there(*second));  // the change before it came does not touch it

  ASSERT_TRUE(command("mobile_new_pairing_code").ok());
  EXPECT_FALSE(second->next_text());
  EXPECT_EQ(second->close_frame()->first, 4001);
  const std::string third_code = command("get_mobile_pairing_info").value()["t"];
  EXPECT_NE(third_code, second_code);
  auto third = connect_phone(third_code);
  EXPECT_TRUE(still_there(*third));
  EXPECT_EQ(slurp(app->data_dir / devices::scanner::kPairingCodeFile), third_code);
}

TEST_F(ScannerNewCode, ACodeThatCannotBeKeptChangesNothing) {
  const auto file = app->data_dir / devices::scanner::kPairingCodeFile;
  std::filesystem::create_directories(file);  // in the way of the file
  auto phone = connect_phone(kCode);
  const auto made = command("mobile_new_pairing_code");
  EXPECT_EQ(made.error(), "Could not save the new pairing code: Is a directory");
  EXPECT_EQ(command("get_mobile_pairing_info").value()["t"], kCode);
  EXPECT_TRUE(still_there(*phone));
  EXPECT_EQ(verdict(kCode), (Verdict{true, "400 Bad Request", true}));
}

TEST_F(ScannerNewCode, NeedsASession) {
  EXPECT_EQ(call("mobile_new_pairing_code", Json::object()).error(), ipc::kSessionRequired);
  EXPECT_EQ(command("get_mobile_pairing_info").value()["t"], kCode);
  EXPECT_FALSE(std::filesystem::exists(app->data_dir / devices::scanner::kPairingCodeFile));
}

}  // namespace
