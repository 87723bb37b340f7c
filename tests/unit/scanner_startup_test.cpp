#include <sys/socket.h>

#include "scanner_support.hpp"

using namespace orv;
using namespace orv::test;

namespace {

class ScannerTimeouts : public ScannerTest {
 protected:
  // These waits replace the longer ones of test_config(), so a time-out is reached in about 200
  // ms, well before the 10 s that http_exchange allows for an answer.
  void SetUp() override {
    auto config = test_config();
    config.scan_wait = 200ms;
    config.pair_wait = 200ms;
    config.read_timeout = 200ms;
    start(config);
  }
};

TEST_F(ScannerTimeouts, AScanNobodyAnswersTimesOut) {
  const auto reply = http_exchange(port, http_request("POST", "/api/scan?token=Ab12Cd34", R"({"barcode":"ABC"})"));
  // A time-out is not an HTTP error: the status stays 200, and ok and code in the body carry the
  // outcome.
  EXPECT_EQ(reply.status, "200 OK");
  EXPECT_EQ(reply.json(),
            (Json{{"ok", false},
                  {"code", "timeout"},
                  {"message", "The desktop did not answer. Make sure Orvenil is open and logged in."}}));
  const auto request = events.wait_for("mobile-request");
  ASSERT_TRUE(request);
  // The wait is over, so the id no longer names a pending request and a late answer gets false.
  EXPECT_EQ(command("mobile_respond", {{"requestId", (*request)["id"]}, {"result", true}}).value(), false);
}

TEST_F(ScannerTimeouts, APairingNobodyAnswersTimesOutAndIsClosed) {
  const auto reply = http_exchange(port, http_request("POST", "/api/pair", R"({"deviceId":"pixel"})"));
  EXPECT_EQ(reply.status, "200 OK");
  EXPECT_EQ(reply.json(),
            (Json{{"ok", false},
                  {"code", "timeout"},
                  {"message", "Nobody answered on the desktop. Click Allow on the desktop when asked."}}));
  const auto asked = events.wait_for("mobile-pair-request");
  const auto closed = events.wait_for("mobile-pair-closed");
  // Both are empty if their event did not come within 5 s, and both are dereferenced below.
  ASSERT_TRUE(asked && closed);
  EXPECT_EQ(*closed, (Json{{"id", (*asked)["id"]}}));
  EXPECT_EQ(command("mobile_approve", {{"requestId", (*asked)["id"]}, {"allow", true}}).value(), false);
}

// An empty read alone proves little, as read_to_close() also returns after 5 s of silence;
// closed_by_server() shows that the server ended the connection. The second client sends a request
// line but not the blank line that ends a head.
TEST_F(ScannerTimeouts, ASilentClientIsCutOffWithoutAnAnswer) {
  LoopbackSocket silent(port);
  EXPECT_EQ(silent.read_to_close(), "");
  EXPECT_TRUE(silent.closed_by_server());
  LoopbackSocket slow(port);
  slow.send("GET /ping HTTP/1.1\r\n");
  EXPECT_EQ(slow.read_to_close(), "");
  EXPECT_TRUE(slow.closed_by_server());
}

class ScannerStartUp : public ScannerTest {};

TEST_F(ScannerStartUp, ReportsWhereItListensAndTheBestHostsFirst) {
  interfaces = {{"lo", "127.0.0.1"}, {"eth0", "10.0.0.5"}, {"wlan0", "192.168.1.20"}, {"ap0", "192.168.137.1"}};
  install_hub();
  EXPECT_EQ(command("mobile_server_status", Json::object()).value(),
            (Json{{"state", "starting"}, {"tls", {{"state", "starting"}, {"port", 0}, {"fingerprint", ""}}}}));
  start();
  EXPECT_EQ(out_lines(), (std::vector<std::string>{
                             "📱 Mobile Scanner Bridge Server listening on http://127.0.0.1:" + std::to_string(port),
                             "📱 Pairing hosts (best first): 192.168.137.1, 192.168.1.20, 10.0.0.5"}));
  EXPECT_TRUE(err_lines().empty());
}

TEST_F(ScannerStartUp, WarnsWhenNoNetworkCanReachIt) {
  // interfaces stays empty, so the listening line is printed without a line of hosts after it.
  start();
  ASSERT_EQ(out_lines().size(), 1u);
  EXPECT_EQ(err_lines(), (std::vector<std::string>{"⚠️ No LAN IPv4 address found — phone pairing will not work until this "
                                                   "machine joins a Wi-Fi network or a hotspot."}));
}

TEST_F(ScannerStartUp, APortInUseLeavesTheServerDownWithItsReason) {
  // Someone else listens on a loopback port first.
  const TakenPort other;
  const auto taken = other.port();

  auto config = test_config();
  config.port = taken;
  start(config);
  const std::string reason = "Port " + std::to_string(taken) +
                             " is already in use by another program or a second copy of Orvenil.";
  EXPECT_EQ(command("mobile_server_status", Json::object()).value(),
            (Json{{"state", "error"},
                  {"message", reason},
                  {"tls",
                   {{"state", "error"},
                    {"port", 0},
                    {"fingerprint", ""},
                    {"message", "The phone scanner server is not running."}}}}));
  EXPECT_EQ(err_lines(), (std::vector<std::string>{"⚠️ Failed to bind Mobile Bridge Server on port " +
                                                   std::to_string(taken) + ": " + reason}));
  EXPECT_TRUE(out_lines().empty());
  // The commands still answer.
  EXPECT_EQ(command("mobile_respond", {{"requestId", "x"}, {"result", 1}}).value(), false);
}

TEST_F(ScannerStartUp, AnAddressThatCannotBeBoundGivesTheSystemsReason) {
  auto config = test_config();
  config.address = "not-an-address";
  start(config);
  const auto status = command("mobile_server_status", Json::object()).value();
  EXPECT_EQ(status["state"], "error");
  // The wording is the system's, so it only has to be non-empty and the same in both places. The
  // error line names port 0, the configured one, because no port was bound.
  EXPECT_FALSE(status["message"].get<std::string>().empty());
  ASSERT_EQ(err_lines().size(), 1u);
  EXPECT_EQ(err_lines()[0], "⚠️ Failed to bind Mobile Bridge Server on port 0: " + status["message"].get<std::string>());
}

}  // namespace
