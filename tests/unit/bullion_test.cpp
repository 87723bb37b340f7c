// The rate sheet's address and its fetch over HTTPS.
#include <gtest/gtest.h>

#include "bullion_support.hpp"
#include "devices/bullion/bullion_feed.hpp"
#include "support.hpp"

using namespace orv::devices::bullion;
using namespace orv::test;
using namespace std::chrono_literals;

namespace {

// The first tests need no network: they build a request from a source, read addresses as a dealer
// types them, and check the stored setting. The later ones send real fetches to a TlsDealer on
// this computer and compare the body or the failure text. The path ends in a slash, so the sheet
// id follows it directly, and a base is written without a slash at its end.
const std::string kSheetPath = "/VOTSBroadcastStreaming/Services/xml/GetLiveRateByTemplateID/";

// The site differs from the base on purpose, so a test can tell which of the two a header was made
// from. parse_source would refuse such a pair with kNotTheDealer; build_request takes it as given.
FeedSource source(const std::string& base) { return {base, "sheet-7", "https://dealer.example"}; }

TEST(BullionFeed, TheRequestCarriesThePathHeadersAndCacheBuster) {
  // The number is passed in rather than read from a clock, so the whole URL can be compared. Two
  // numbers that differ by one must already give two different URLs.
  const auto a = build_request(source("https://rates.example"), 1700000000000);
  const auto b = build_request(source("https://rates.example"), 1700000000001);
  EXPECT_EQ(a.url, "https://rates.example" + kSheetPath + "sheet-7?_=1700000000000");
  EXPECT_NE(a.url, b.url);
  // Comparing vectors also fixes the order, the number and the lower-case names of the headers.
  // The origin is the bare site, while the referer has a slash added.
  EXPECT_EQ(a.headers, (std::vector<std::pair<std::string, std::string>>{
                           {"accept", "text/plain, */*; q=0.01"},
                           {"origin", "https://dealer.example"},
                           {"referer", "https://dealer.example/"},
                           {"user-agent", "Mozilla/5.0 (Macintosh; Intel Mac OS X 10.15; rv:152.0) Gecko/20100101 Firefox/152.0"}}));
}

// Each address as the HTTP client itself reads it: what a dealer's address stands for, or why
// it is refused.
TEST(BullionFeed, TheSheetAddressAsADealerGivesIt) {
  // Base, sheet and site are the three parts an accepted address splits into. For the second row
  // the outer spaces, the slash after s_1 and the query are dropped; the base keeps the port and
  // /live, while the site keeps the port but not /live.
  struct Case {
    std::string address;
    std::string base, sheet, site;  // empty base: refused with `reason`
    std::string reason;
  } cases[] = {
      {"https://rates.example" + kSheetPath + "dealer-22", "https://rates.example", "dealer-22", "https://rates.example", ""},
      {"  https://bcast.example:8443/live" + kSheetPath + "s_1/?_=99  ", "https://bcast.example:8443/live", "s_1",
       "https://bcast.example:8443", ""},
      {"https://Rates.Example" + kSheetPath + "s1#top", "https://rates.example", "s1", "https://rates.example", ""},
      {"https://rates.example/a/../live" + kSheetPath + "s1", "https://rates.example/live", "s1", "https://rates.example", ""},
      {"https://[::1]:8443" + kSheetPath + "s1", "https://[::1]:8443", "s1", "https://[::1]:8443", ""},
      // Plain HTTP, also when what stands before an @ looks like this computer.
      {"http://rates.example" + kSheetPath + "s1", "", "", "", kHttpsOnly},
      {"http://127.0.0.1:1@127.0.0.1:8000" + kSheetPath + "s1", "", "", "", kHttpsOnly},
      {"ftp://rates.example" + kSheetPath + "s1", "", "", "", kHttpsOnly},
      {"javascript:alert(1)", "", "", "", kHttpsOnly},
      {kSheetPath + "s1", "", "", "", kHttpsOnly},
      // A user name or password: the host is what follows the @, never what precedes it.
      {"https://127.0.0.1:1@rates.example" + kSheetPath + "s1", "", "", "", kNoUserInfo},
      {"https://dealer@rates.example" + kSheetPath + "s1", "", "", "", kNoUserInfo},
      // The sheet's path must be the address's own path, not text in its query or fragment.
      {"https://rates.example/admin?x=" + kSheetPath + "s1", "", "", "", kNotASheet},
      {"https://rates.example/admin#" + kSheetPath + "s1", "", "", "", kNotASheet},
      {"https://rates.example/some/page", "", "", "", kNotASheet},
      {"https://rates.example" + kSheetPath + "s1/../../admin", "", "", "", kNotASheet},
      {"https://rates.example" + kSheetPath, "", "", "", kNoSheetId},
      {"https://rates.example" + kSheetPath + "s.1", "", "", "", kBadSheetId},
      {"https://rates.example" + kSheetPath + "s1/more", "", "", "", kBadSheetId},
      {"https://rates.example/a%2F..%2F" + kSheetPath + "s1", "", "", "", kBadPath},
      {"https://rates.example/a b" + kSheetPath + "s1", "", "", "", kAddressUnreadable},
      {"https://[fe80::1%25eth0]" + kSheetPath + "s1", "", "", "", kBadHost},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address);
    const auto parsed = parse_sheet_address(c.address);
    if (c.base.empty()) {
      // The streamed std::get runs only when the assertion fails, and then the variant does hold a
      // FeedSource, so it does not throw.
      ASSERT_TRUE(std::holds_alternative<std::string>(parsed)) << std::get<FeedSource>(parsed).base_url;
      EXPECT_EQ(std::get<std::string>(parsed), c.reason);
      // A refused address has no source, so the std::get<FeedSource> below would throw for it.
      continue;
    }
    ASSERT_TRUE(std::holds_alternative<FeedSource>(parsed)) << std::get<std::string>(parsed);
    const auto& s = std::get<FeedSource>(parsed);
    // Joining the three parts makes one comparison, and a failure then prints all of them
    // together.
    EXPECT_EQ(s.base_url + "|" + s.sheet_id + "|" + s.site_url, c.base + "|" + c.sheet + "|" + c.site);
    // What is saved reads back as the same source.
    const auto again = std::get<FeedSource>(parse_source(source_json(s).dump()));
    // Rows with a port, a /live prefix or an IPv6 host must survive saving too. If parse_source
    // refused what source_json wrote, the std::get above would throw and fail the test.
    EXPECT_EQ(again.base_url + "|" + again.sheet_id + "|" + again.site_url, c.base + "|" + c.sheet + "|" + c.site);
  }
}

// The stored setting is checked again before every fetch: whoever wrote it.
TEST(BullionFeed, TheSourceSetting) {
  // A setting that was never stored, an empty baseUrl and one that is not a string all count as no
  // source; text that is not JSON gets a reason of its own.
  struct Case {
    std::optional<std::string> setting;
    std::string reason;  // empty: usable
  } cases[] = {
      {std::nullopt, kNoSource},
      {R"({"baseUrl": "", "sheetId": "x"})", kNoSource},
      {R"({"baseUrl": 5, "sheetId": "x"})", kNoSource},
      {"not json", kSettingUnreadable},
      {R"({"baseUrl": "http://rates.example", "sheetId": "x", "siteUrl": "https://rates.example"})", kHttpsOnly},
      {R"({"baseUrl": "http://127.0.0.1:1@rates.example:80", "sheetId": "s1", "siteUrl": "https://rates.example"})",
       kHttpsOnly},
      {R"({"baseUrl": "https://127.0.0.1:1@rates.example", "sheetId": "s1", "siteUrl": "https://rates.example"})",
       kNoUserInfo},
      {R"({"baseUrl": "https://rates.example/x?y=", "sheetId": "s1", "siteUrl": "https://rates.example"})",
       kQueryOrFragment},
      {R"({"baseUrl": "https://rates.example/", "sheetId": "../admin?x", "siteUrl": "https://rates.example"})",
       kBadSheetId},
      // The sheet is fetched from the dealer's own site only.
      {R"({"baseUrl": "https://rates.example/", "sheetId": "s1", "siteUrl": "https://d.example/"})", kNotTheDealer},
      {R"({"baseUrl": "https://rates.example/", "sheetId": "s1"})", kNotTheDealer},
      {R"({"baseUrl": "https://rates.example/live", "sheetId": "s1", "siteUrl": "https://rates.example/page"})",
       kNotTheDealer},
      {R"({"baseUrl": "https://rates.example/", "sheetId": "s1", "siteUrl": "https://user@rates.example"})",
       kNoUserInfo},
      {R"({"baseUrl": "https://rates.example/", "sheetId": "s1", "siteUrl": "https://RATES.example/"})", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.setting.value_or("(none)"));
    const auto parsed = parse_source(c.setting);
    if (c.reason.empty()) {
      ASSERT_TRUE(std::holds_alternative<FeedSource>(parsed)) << std::get<std::string>(parsed);
      const auto& s = std::get<FeedSource>(parsed);
      // The usable row has a slash after both addresses and capitals in the site's host. Both must
      // come out in the same plain form, so differences in spelling alone do not make the site a
      // stranger to the base.
      EXPECT_EQ(s.base_url, "https://rates.example");
      EXPECT_EQ(s.site_url, "https://rates.example");
    } else {
      ASSERT_TRUE(std::holds_alternative<std::string>(parsed));
      EXPECT_EQ(std::get<std::string>(parsed), c.reason);
    }
  }
}

// The order of the members matters: the directory must exist before the certificate writes its PEM
// file there, and the file before it is trusted. Destruction runs the other way, so the trust is
// withdrawn first.
class BullionFetch : public testing::Test {
 protected:
  TempDir dir;
  TestCertificate certificate{dir.path() / "dealer.pem"};
  TrustedForTest trusted{certificate};
};

TEST_F(BullionFetch, TheBodyComesBackUnchanged) {
  // The leading tabs and the last newline are there to show that nothing is trimmed.
  const std::string sheet = "\t1\tGOLD 999\t76543\t76600\n\t2\tSILVER 999\t91234\t91300\n";
  // The lambda runs on the dealer's thread and refers to the sheet, which is declared first and so
  // outlives the dealer; the dealer's destructor joins that thread.
  TlsDealer dealer(certificate, [&](const std::string&) { return http_answer(200, sheet); });
  auto answer = fetch(build_request(source(dealer.base()), 42));
  ASSERT_TRUE(fetched(answer)) << std::get<1>(answer);
  EXPECT_EQ(std::get<0>(answer), sheet);
  // The dealer records a request before it answers, so once the fetch has its body the entry is
  // there.
  const auto request = dealer.requests().at(0);
  // rfind with position 0 matches only at the start, so this checks the whole request line,
  // including the 42 given to build_request.
  EXPECT_EQ(request.rfind("GET " + kSheetPath + "sheet-7?_=42 HTTP/1.1\r\n", 0), 0u) << request;
  EXPECT_NE(request.find("referer: https://dealer.example/\r\n"), std::string::npos);

  // An empty body with status 200 is a success with empty text, not a failure.
  TlsDealer empty(certificate, [](const std::string&) { return http_answer(200, ""); });
  auto nothing = fetch(build_request(source(empty.base()), 1));
  ASSERT_TRUE(fetched(nothing));
  EXPECT_EQ(std::get<0>(nothing), "");
}

TEST_F(BullionFetch, Failures) {
  {
    // The failure text names the status; the body sent with the 404 does not appear in it.
    TlsDealer dealer(certificate, [](const std::string&) { return http_answer(404, "no such sheet"); });
    auto answer = fetch(build_request(source(dealer.base()), 1));
    ASSERT_FALSE(fetched(answer));
    EXPECT_EQ(std::get<1>(answer), "Live rate feed request failed: The requested URL returned error: 404");
  }
  {
    // 2000 bytes against a limit of 1000: the fetch fails instead of returning a shortened body,
    // and the text quotes the limit.
    TlsDealer dealer(certificate, [](const std::string&) { return http_answer(200, std::string(2000, 'x')); });
    auto answer = fetch(build_request(source(dealer.base()), 1), {.max_body = 1000});
    ASSERT_FALSE(fetched(answer));
    EXPECT_EQ(std::get<1>(answer), "Live rate feed read failed: the answer is larger than 1000 bytes");
  }
  {
    // The bytes ff and fe cannot occur in UTF-8, so the answer is refused although its status is
    // 200.
    TlsDealer dealer(certificate, [](const std::string&) { return http_answer(200, "rate \xff\xfe"); });
    auto answer = fetch(build_request(source(dealer.base()), 1));
    ASSERT_FALSE(fetched(answer));
    EXPECT_EQ(std::get<1>(answer), "Live rate feed read failed: the answer is not UTF-8 text");
  }
  {
    TlsDealer dealer(certificate, [](const std::string&) { return http_answer(200, "late"); });
    // Holding must come before the fetch, or the answer could arrive within the 300 ms. The
    // dealer's destructor releases the hold, so its thread can end.
    dealer.hold();
    auto answer = fetch(build_request(source(dealer.base()), 1), {.total = 300ms});
    ASSERT_FALSE(fetched(answer));
    EXPECT_EQ(std::get<1>(answer).rfind("Live rate feed request failed: Operation timed out", 0), 0u) << std::get<1>(answer);
  }
}

TEST_F(BullionFetch, ACertificateNobodyTrustsIsRefusedBeforeTheRequest) {
  TlsDealer dealer(certificate, [](const std::string&) { return http_answer(200, "1 GOLD 999 1 1 1 1"); });
  // This replaces the trust set up by the fixture, so it has to come before the fetch. The
  // fixture's destructor makes the same call again.
  trust_only_for_tests({});  // the system's authorities, which never signed this one
  auto answer = fetch(build_request(source(dealer.base()), 1));
  ASSERT_FALSE(fetched(answer));
  EXPECT_EQ(std::get<1>(answer).rfind("Live rate feed request failed: ", 0), 0u);
  // After a completed handshake the dealer adds an entry even if it reads nothing, so an empty
  // list means that the handshake itself did not succeed.
  EXPECT_TRUE(dealer.requests().empty());
}

TEST_F(BullionFetch, RedirectsStayOnTheDealersHostAndOnHttps) {
  // The count includes the first request: 2 when the redirect is followed, 1 when it is refused,
  // and 6 for the loop, which is the first request plus five redirects.
  struct Case {
    const char* name;
    std::function<std::string(std::uint16_t port)> location;  // empty: the sheet itself
    std::size_t requests;
    std::string answer;  // the body, or the failure text
  } cases[] = {
      {"the same host", [](std::uint16_t p) { return "https://127.0.0.1:" + std::to_string(p) + "/moved"; }, 2,
       "the sheet"},
      {"a relative address", [](std::uint16_t) { return std::string("/moved"); }, 2, "the sheet"},
      {"another host", [](std::uint16_t p) { return "https://localhost:" + std::to_string(p) + "/moved"; }, 1,
       "Live rate feed request failed: the sheet's server sent the request to another site"},
      {"plain HTTP", [](std::uint16_t p) { return "http://127.0.0.1:" + std::to_string(p) + "/moved"; }, 1,
       "Live rate feed request failed: the sheet's server sent the request to another site"},
      {"a user name", [](std::uint16_t p) { return "https://x@127.0.0.1:" + std::to_string(p) + "/moved"; }, 1,
       "Live rate feed request failed: the sheet's server sent the request to another site"},
      {"round and round", [](std::uint16_t) { return std::string("/again"); }, 6,
       "Live rate feed request failed: Maximum (5) redirects followed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The port is known only once the dealer listens, yet its lambda needs it for the redirect.
    // The lambda reads the variable when a request comes, so it must be set before the fetch.
    std::uint16_t port = 0;
    const bool endless = std::string(c.name) == "round and round";
    TlsDealer dealer(certificate, [&](const std::string& request) {
      // The space after /moved makes the match exact. The sheet's own path falls through to the
      // 302, and the request that follows it gets the body.
      if (!endless && request.rfind("GET /moved ", 0) == 0) return http_answer(200, "the sheet");
      // The extra header brings its own line end, because http_answer adds just the blank line
      // after it.
      return http_answer(302, "", "Location: " + c.location(port) + "\r\n");
    });
    port = dealer.port();
    auto answer = fetch(build_request(source(dealer.base()), 1));
    // Body and failure text share one expected field, so a fetch that wrongly succeeds or fails
    // shows up here as different text.
    EXPECT_EQ(fetched(answer) ? std::get<0>(answer) : std::get<1>(answer), c.answer);
    EXPECT_EQ(dealer.requests().size(), c.requests);
  }
}

// The old reading took the text before an @ for the host: no request may leave for what
// follows it, over plain HTTP or at all.
TEST_F(BullionFetch, NothingIsSentToTheHostAfterAnAt) {
  TlsDealer dealer(certificate, [](const std::string&) { return http_answer(200, "1 GOLD 999 1 1 1 1"); });
  const std::string after_at = "127.0.0.1:1@127.0.0.1:" + std::to_string(dealer.port()) + kSheetPath + "s1?_=1";
  for (const std::string& url : {"http://" + after_at, "https://" + after_at}) {
    SCOPED_TRACE(url);
    // The request is made by hand, without parse_sheet_address or build_request, so the refusal
    // has to come from fetch itself.
    auto answer = fetch({url, {}});
    ASSERT_FALSE(fetched(answer));
    // The fifth character is the s of https or the colon of http, which picks the expected reason.
    EXPECT_EQ(std::get<1>(answer), kRequestFailed + std::string(url[4] == 's' ? kNoUserInfo : kHttpsOnly));
  }
  EXPECT_TRUE(dealer.requests().empty());
}

}  // namespace
