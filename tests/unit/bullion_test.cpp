#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "devices/bullion/bullion_feed.hpp"
#include "support.hpp"

using namespace orv::devices::bullion;
using namespace std::chrono_literals;

namespace {

// A one-connection HTTP server on 127.0.0.1 that records the request and sends a canned answer
// (or nothing at all, for the time-out case).
class OneShotServer {
 public:
  explicit OneShotServer(std::string response, bool stay_silent = false)
      : response_(std::move(response)), silent_(stay_silent) {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    listen(fd_, 4);
    socklen_t len = sizeof addr;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { serve(); });
  }
  ~OneShotServer() {
    shutdown(fd_, SHUT_RDWR);
    close(fd_);
    thread_.join();
  }
  std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }
  const std::string& request() const { return request_; }

 private:
  void serve() {
    const int client = accept(fd_, nullptr, nullptr);
    if (client < 0) return;
    char buf[4096];
    while (request_.find("\r\n\r\n") == std::string::npos) {
      const auto n = read(client, buf, sizeof buf);
      if (n <= 0) break;
      request_.append(buf, static_cast<std::size_t>(n));
    }
    if (silent_) {
      while (read(client, buf, sizeof buf) > 0) {
      }  // until the client gives up
    } else {
      (void)!write(client, response_.data(), response_.size());
    }
    close(client);
  }

  std::string response_;
  bool silent_;
  int fd_ = -1;
  std::uint16_t port_ = 0;
  std::string request_;
  std::thread thread_;
};

std::string http(int status, const std::string& body) {
  return "HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\nConnection: close\r\n\r\n" + body;
}

FeedSource source(const std::string& base) { return {base, "sheet-7", "https://dealer.example"}; }

TEST(BullionFeed, TheRequestCarriesThePathHeadersAndCacheBuster) {
  const auto a = build_request(source("https://rates.example"), 1700000000000);
  const auto b = build_request(source("https://rates.example"), 1700000000001);
  EXPECT_EQ(a.url, "https://rates.example/VOTSBroadcastStreaming/Services/xml/GetLiveRateByTemplateID/sheet-7?_=1700000000000");
  EXPECT_NE(a.url, b.url);
  EXPECT_EQ(a.headers, (std::vector<std::pair<std::string, std::string>>{
                           {"accept", "text/plain, */*; q=0.01"},
                           {"origin", "https://dealer.example"},
                           {"referer", "https://dealer.example/"},
                           {"user-agent", "Mozilla/5.0 (Macintosh; Intel Mac OS X 10.15; rv:152.0) Gecko/20100101 Firefox/152.0"}}));
}

TEST(BullionFeed, TheSourceSetting) {
  struct Case {
    std::optional<std::string> setting;
    std::string reason;  // empty: usable
  } cases[] = {
      {std::nullopt, "no live rate source is set up"},
      {R"({"baseUrl": "", "sheetId": "x"})", "no live rate source is set up"},
      {"not json", "the live rate source setting is not readable"},
      {R"({"baseUrl": "http://rates.example", "sheetId": "x"})", "the live rate source must be an https:// address"},
      {R"({"baseUrl": "http://localhost.evil.example", "sheetId": "x"})", "the live rate source must be an https:// address"},
      {R"({"baseUrl": "https://rates.example/", "sheetId": "../admin?x"})",
       "the live rate sheet id may hold only letters, digits, - and _"},
      {R"({"baseUrl": "https://rates.example/", "sheetId": "s1", "siteUrl": "https://d.example/"})", ""},
      {R"({"baseUrl": "http://127.0.0.1:9", "sheetId": "s1"})", ""},
  };
  for (const auto& c : cases) {
    const auto parsed = parse_source(c.setting);
    if (c.reason.empty()) {
      ASSERT_TRUE(std::holds_alternative<FeedSource>(parsed)) << std::get<std::string>(parsed);
    } else {
      ASSERT_TRUE(std::holds_alternative<std::string>(parsed)) << c.reason;
      EXPECT_EQ(std::get<std::string>(parsed), c.reason);
    }
  }
  const auto s = std::get<FeedSource>(parse_source(R"({"baseUrl": "https://r.example/", "sheetId": "s", "siteUrl": "https://d.example/"})"));
  EXPECT_EQ(s.base_url, "https://r.example");
  EXPECT_EQ(s.site_url, "https://d.example");
}

TEST(BullionFeed, TheSheetAddressAsADealerGivesIt) {
  const std::string path = "/VOTSBroadcastStreaming/Services/xml/GetLiveRateByTemplateID/";
  struct Case {
    std::string address;
    std::string base, sheet, site;  // empty base: refused with `reason`
    std::string reason;
  } cases[] = {
      {"https://rates.example" + path + "dealer-22", "https://rates.example", "dealer-22", "https://rates.example", ""},
      {"  https://bcast.example:8443/live" + path + "s_1/?_=99  ", "https://bcast.example:8443/live", "s_1",
       "https://bcast.example:8443", ""},
      {"http://127.0.0.1:8000" + path + "s1#top", "http://127.0.0.1:8000", "s1", "http://127.0.0.1:8000", ""},
      {"https://rates.example/some/page", "", "", "",
       "the address must end in /VOTSBroadcastStreaming/Services/xml/GetLiveRateByTemplateID/ and the sheet id"},
      {path + "s1", "", "", "",
       "the address must end in /VOTSBroadcastStreaming/Services/xml/GetLiveRateByTemplateID/ and the sheet id"},
      {"https://rates.example" + path, "", "", "", "the address has no sheet id after GetLiveRateByTemplateID/"},
      {"http://rates.example" + path + "s1", "", "", "", "the live rate source must be an https:// address"},
      {"https://rates.example" + path + "s1/../../admin", "", "", "",
       "the live rate sheet id may hold only letters, digits, - and _"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address);
    const auto parsed = parse_sheet_address(c.address);
    if (c.base.empty()) {
      ASSERT_TRUE(std::holds_alternative<std::string>(parsed));
      EXPECT_EQ(std::get<std::string>(parsed), c.reason);
      continue;
    }
    ASSERT_TRUE(std::holds_alternative<FeedSource>(parsed)) << std::get<std::string>(parsed);
    const auto& s = std::get<FeedSource>(parsed);
    EXPECT_EQ(s.base_url, c.base);
    EXPECT_EQ(s.sheet_id, c.sheet);
    EXPECT_EQ(s.site_url, c.site);
    // What is saved reads back as the same source.
    const auto again = std::get<FeedSource>(parse_source(source_json(s).dump()));
    EXPECT_EQ(again.base_url + "|" + again.sheet_id + "|" + again.site_url, c.base + "|" + c.sheet + "|" + c.site);
  }
}

TEST(BullionFeed, TheBodyComesBackUnchanged) {
  const std::string sheet = "\t1\tGOLD 999\t76543\t76600\n\t2\tSILVER 999\t91234\t91300\n";
  OneShotServer server(http(200, sheet));
  auto answer = fetch(build_request(source(server.base()), 42));
  ASSERT_TRUE(fetched(answer)) << std::get<1>(answer);
  EXPECT_EQ(std::get<0>(answer), sheet);
  EXPECT_NE(server.request().find("GET /VOTSBroadcastStreaming/Services/xml/GetLiveRateByTemplateID/sheet-7?_=42 HTTP/1.1"),
            std::string::npos);
  EXPECT_NE(server.request().find("referer: https://dealer.example/\r\n"), std::string::npos);
}

TEST(BullionFeed, AnEmptyBodyIsAnEmptySheet) {
  OneShotServer server(http(200, ""));
  auto answer = fetch(build_request(source(server.base()), 1));
  ASSERT_TRUE(fetched(answer));
  EXPECT_EQ(std::get<0>(answer), "");
}

TEST(BullionFeed, Failures) {
  {
    OneShotServer server(http(404, "no such sheet"));
    auto answer = fetch(build_request(source(server.base()), 1));
    ASSERT_FALSE(fetched(answer));
    EXPECT_EQ(std::get<1>(answer), "Live rate feed request failed: The requested URL returned error: 404");
  }
  {
    OneShotServer server(http(200, std::string(2000, 'x')));
    auto answer = fetch(build_request(source(server.base()), 1), {.max_body = 1000});
    ASSERT_FALSE(fetched(answer));
    EXPECT_EQ(std::get<1>(answer), "Live rate feed read failed: the answer is larger than 1000 bytes");
  }
  {
    OneShotServer server(http(200, "rate \xff\xfe"));
    auto answer = fetch(build_request(source(server.base()), 1));
    ASSERT_FALSE(fetched(answer));
    EXPECT_EQ(std::get<1>(answer), "Live rate feed read failed: the answer is not UTF-8 text");
  }
  {
    OneShotServer server("", /*stay_silent=*/true);
    auto answer = fetch(build_request(source(server.base()), 1), {.total = 300ms});
    ASSERT_FALSE(fetched(answer));
    EXPECT_EQ(std::get<1>(answer).rfind("Live rate feed request failed: Operation timed out", 0), 0u) << std::get<1>(answer);
  }
  auto refused = fetch({"http://rates.example/x", {}});
  ASSERT_FALSE(fetched(refused));
  EXPECT_EQ(std::get<1>(refused), "Live rate feed request failed: the address must use https://");
}

class BullionCommand : public orv::test::AppTest {};

TEST_F(BullionCommand, WithoutASourceTheDeskFallsBackToManualRates) {
  EXPECT_EQ(call("fetch_live_bullion_feed", {{"token", signed_in()}}).error(),
            "Live rate feed request failed: no live rate source is set up");
}

TEST_F(BullionCommand, FetchesTheConfiguredSheet) {
  OneShotServer server(http(200, "GOLD\t1\n"));
  app->db.with([&](orv::db::Connection& c) {
    c.exec("INSERT INTO shop_config (key, value) VALUES ('bullion_feed', '{\"baseUrl\": \"" + server.base() +
           "\", \"sheetId\": \"s1\", \"siteUrl\": \"https://d.example\"}')");
  });
  auto r = call("fetch_live_bullion_feed", {{"token", signed_in()}});
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(r.value(), "GOLD\t1\n");
}

TEST_F(BullionCommand, TestingAnAddressFetchesItWithoutSavingIt) {
  const std::string owner = "tok-owner";
  app->db.with([&](orv::db::Connection& c) {
    c.exec("INSERT INTO users (id, employee_id, name, pin_hash, role_id, is_super_admin, is_active) "
           "VALUES ('usr_owner', 'OWNER', 'Owner', 'x', 'admin', 1, 1)");
  });
  app->sessions.insert(owner, "usr_owner");
  OneShotServer server(http(200, "1 GOLD 999 IMP 76543 76600 - -\n"));
  const std::string address = server.base() + "/VOTSBroadcastStreaming/Services/xml/GetLiveRateByTemplateID/s1";
  auto r = call("test_live_bullion_feed", {{"token", owner}, {"address", address}});
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(r.value()["text"], "1 GOLD 999 IMP 76543 76600 - -\n");
  EXPECT_EQ(r.value()["source"], (orv::ipc::Json{{"baseUrl", server.base()}, {"sheetId", "s1"}, {"siteUrl", server.base()}}));
  EXPECT_NE(server.request().find("GET /VOTSBroadcastStreaming/Services/xml/GetLiveRateByTemplateID/s1?_="), std::string::npos);
  // Nothing is stored: the desk still has no source.
  EXPECT_EQ(call("fetch_live_bullion_feed", {{"token", owner}}).error(),
            "Live rate feed request failed: no live rate source is set up");

  EXPECT_EQ(call("test_live_bullion_feed", {{"token", owner}, {"address", "https://rates.example/x"}}).error(),
            "Live rate feed request failed: the address must end in "
            "/VOTSBroadcastStreaming/Services/xml/GetLiveRateByTemplateID/ and the sheet id");
}

}  // namespace
