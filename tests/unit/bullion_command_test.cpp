// fetch_live_bullion_feed and test_live_bullion_feed through the dispatcher, against a dealer
// served over HTTPS on this computer.
#include <future>

#include <gtest/gtest.h>

#include "bullion_support.hpp"
#include "db/bind.hpp"
#include "support.hpp"

using namespace orv;
using namespace orv::test;
using namespace std::chrono_literals;
using ipc::Json;

namespace {

// A sheet's address is the dealer's base, this path and then the sheet id; the address test below
// relies on all three parts.
const std::string kSheetPath = "/VOTSBroadcastStreaming/Services/xml/GetLiveRateByTemplateID/";
// Tabs part the columns and CRLF the rows. Silver's first quote is "-", so its rate comes from the
// second, 91,234.
const std::string kSheet = "1\tGOLD 999 IMP\t76,543\t76,600\t76,900\t76,100\r\n2\tSILVER 999 1 KG\t-\t91,234\t92,000\t90,500\r\n";
// 76,543 per 10 g → 7,654.30 a gram of 24K; × 0.916 = 7,011.34 for 22K; 91,234 per kg → 91.23.
const Json kRates = {{"gold22", 7011.34}, {"gold24", 7654.3}, {"silver", 91.23}};

class BullionCommand : public AppTest {
 protected:
  // The order of these two members matters: `trusted` is built from `certificate`, so the
  // certificate must be declared first, and it is also destroyed last.
  TestCertificate certificate{dir.path() / "dealer.pem"};
  TrustedForTest trusted{certificate};

  // Writes the setting straight into the table, past any command that would check it. `siteUrl`
  // repeats the base because a sheet on another site than the dealer's is refused.
  void save_source(const std::string& base, const std::string& sheet = "s1") {
    app->db.with([&](db::Connection& c) {
      // OR REPLACE lets a loop of cases save one source after another under the same key.
      db::execute(c, "INSERT OR REPLACE INTO shop_config (key, value) VALUES ('bullion_feed', ?)",
                  {Json{{"baseUrl", base}, {"sheetId", sheet}, {"siteUrl", base}}.dump()});
    });
  }

  // Safe to call again, since OR IGNORE leaves an existing user row alone. The session is put in
  // directly, so the test needs no sign-in with a PIN.
  std::string owner() {
    app->db.with([&](db::Connection& c) {
      c.exec("INSERT OR IGNORE INTO users (id, employee_id, name, pin_hash, role_id, is_super_admin, is_active) "
             "VALUES ('usr_owner', 'OWNER', 'Owner', 'x', 'admin', 1, 1)");
    });
    app->sessions.insert("tok-owner", "usr_owner");
    return "tok-owner";
  }
};

TEST_F(BullionCommand, WithoutASourceTheDeskFallsBackToManualRates) {
  EXPECT_EQ(call("fetch_live_bullion_feed", {{"token", signed_in()}}).error(),
            "Live rate feed request failed: no live rate source is set up");
}

TEST_F(BullionCommand, OnlyTheRatesReadFromTheSheetGoBackToThePage) {
  struct Case {
    const char* name;
    std::string body;
    Json value;
  } cases[] = {
      {"a sheet", kSheet, kRates},
      {"anything else the address answers", "{\"admin_token\": \"s3cr3t\"}\n1 GOLD 999 IMP 76,543 - - -\n", nullptr},
      {"an empty answer", "", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TlsDealer dealer(certificate, [&](const std::string&) { return http_answer(200, c.body); });
    save_source(dealer.base());
    const auto r = call("fetch_live_bullion_feed", {{"token", signed_in()}});
    // Text that holds no rates is still a successful call, with null as its value; neither the
    // text nor an error about it reaches the page.
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_EQ(r.value(), c.value);
    // One request for each case shows that the value came from this dealer's answer and not from
    // one kept from the case before.
    EXPECT_EQ(dealer.requests().size(), 1u);
  }
}

TEST_F(BullionCommand, AStoredSourceIsCheckedBeforeEveryFetch) {
  TlsDealer dealer(certificate, [](const std::string&) { return http_answer(200, kSheet); });
  const std::string after_at = "127.0.0.1:1@127.0.0.1:" + std::to_string(dealer.port());
  struct Case {
    Json setting;
    std::string error;
  } cases[] = {
      {{{"baseUrl", "http://" + after_at}, {"sheetId", "s1"}, {"siteUrl", "http://127.0.0.1:1"}},
       "Live rate feed request failed: the live rate source must be an https:// address"},
      {{{"baseUrl", "https://" + after_at}, {"sheetId", "s1"}, {"siteUrl", "https://127.0.0.1"}},
       "Live rate feed request failed: the live rate source address may not hold a user name or password"},
      {{{"baseUrl", dealer.base() + "/x?y="}, {"sheetId", "s1"}, {"siteUrl", dealer.base()}},
       "Live rate feed request failed: the live rate source address may not hold a query (?…) or fragment (#…)"},
      {{{"baseUrl", dealer.base()}, {"sheetId", "s1"}, {"siteUrl", "https://dealer.example"}},
       "Live rate feed request failed: the live rate sheet must be on the dealer's own site"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.setting.dump());
    app->db.with([&](db::Connection& conn) {
      // Stored directly, so the check under test is the one made at fetch time.
      db::execute(conn, "INSERT OR REPLACE INTO shop_config (key, value) VALUES ('bullion_feed', ?)", {c.setting.dump()});
    });
    EXPECT_EQ(call("fetch_live_bullion_feed", {{"token", signed_in()}}).error(), c.error);
  }
  // All four settings were refused before a request reached the dealer.
  EXPECT_TRUE(dealer.requests().empty());
}

TEST_F(BullionCommand, TestingAnAddressReadsItWithoutSavingIt) {
  const std::string token = owner();
  TlsDealer dealer(certificate, [](const std::string&) { return http_answer(200, kSheet); });
  const std::string address = dealer.base() + kSheetPath + "s1";
  auto r = call("test_live_bullion_feed", {{"token", token}, {"address", address}});
  ASSERT_TRUE(r.ok()) << r.error();
  // The address comes back split into the base and the sheet id, in the same shape as the stored
  // setting.
  EXPECT_EQ(r.value(), (Json{{"source", {{"baseUrl", dealer.base()}, {"sheetId", "s1"}, {"siteUrl", dealer.base()}}},
                             {"rates", kRates}}));
  // Searching backwards from position 0 makes this a prefix check; what follows `_=` is left open.
  EXPECT_EQ(dealer.requests().at(0).rfind("GET " + kSheetPath + "s1?_=", 0), 0u);
  // Nothing is stored: the desk still has no source.
  EXPECT_EQ(call("fetch_live_bullion_feed", {{"token", token}}).error(),
            "Live rate feed request failed: no live rate source is set up");

  EXPECT_EQ(call("test_live_bullion_feed", {{"token", token}, {"address", "https://rates.example/x"}}).error(),
            "Live rate feed request failed: the address must end in "
            "/VOTSBroadcastStreaming/Services/xml/GetLiveRateByTemplateID/ and the sheet id");
  // Still the one request from the first call: the two refused calls added none.
  EXPECT_EQ(dealer.requests().size(), 1u);
}

// Eight windows polling a dealer that does not answer make one request, and hold two of the
// device threads: a printer is still served meanwhile.
TEST_F(BullionCommand, PollsShareOneRequestAndLeavePrintersTheirThreads) {
  TlsDealer dealer(certificate, [](const std::string&) { return http_answer(200, kSheet); });
  // Held before the first poll, so that no poll can finish early and leave a kept answer for the
  // others.
  dealer.hold();
  save_source(dealer.base());
  const std::string token = signed_in();
  std::vector<std::future<ipc::Result>> polls;
  for (int i = 0; i < 8; ++i) {
    polls.push_back(std::async(std::launch::async, [&] { return call("fetch_live_bullion_feed", {{"token", token}}); }));
  }
  // From here one caller is known to be fetching. Of the other seven one may wait, which leaves 8
  // - 1 - 1 = 6 to be refused.
  ASSERT_TRUE(dealer.wait_for_requests(1));
  // The six that found one caller already waiting are answered at once; there is no earlier
  // answer of this sheet to give them.
  std::vector<bool> answered(polls.size(), false);
  std::size_t refused = 0;
  for (const auto until = std::chrono::steady_clock::now() + 10s; refused < 6 && std::chrono::steady_clock::now() < until;) {
    for (std::size_t i = 0; i < polls.size(); ++i) {
      // A future gives its result only once, so those already read are skipped. The 10 ms wait
      // also keeps the loop from spinning.
      if (answered[i] || polls[i].wait_for(10ms) != std::future_status::ready) continue;
      answered[i] = true;
      ++refused;
      EXPECT_EQ(polls[i].get().error(),
                "Live rate feed request failed: another rate sheet request is under way; try again in a moment");
    }
  }
  EXPECT_EQ(refused, 6u);
  // The request is still held, and a device command gets a thread.
  EXPECT_TRUE(call("get_printers", {{"token", token}}).ok());
  EXPECT_EQ(dealer.requests().size(), 1u);

  // Released only after the printer call, which would otherwise prove nothing about threads being
  // left free.
  dealer.release();
  std::size_t with_rates = 0;
  for (std::size_t i = 0; i < polls.size(); ++i) {
    if (answered[i]) continue;
    const auto r = polls[i].get();
    if (r.ok() && r.value() == kRates) ++with_rates;
  }
  // The caller that fetched and the one that waited both get the rates from the single request.
  EXPECT_EQ(with_rates, 2u);
  // Asked again at once: the answer that just came, with no new request.
  EXPECT_EQ(call("fetch_live_bullion_feed", {{"token", token}}).value(), kRates);
  EXPECT_EQ(dealer.requests().size(), 1u);
}

}  // namespace
