/*
 * Covers the audit log from both ends: the `log_audit_event` command, called with a session token,
 * and the writer functions beneath it, called directly. The fixture opens a session for one user
 * and fixes the time zone, then each test reads the table back and compares whole rows. Ids and
 * times that differ on each run are checked by shape, while rows with a given stamp are compared
 * exactly. The last tests need no database and check the parts of a stamp alone: local time text,
 * host name and id.
 */
#include <optional>
#include <set>

#include <gtest/gtest.h>

#include "audit/audit.hpp"
#include "core/uuid.hpp"
#include "db_support.hpp"

using namespace orv;
using ipc::Json;
using test::rows;
using test::scalar;

namespace {

// True when `text` has the shape of `pattern`, character by character: 'x' a lower-case hex
// digit, '9' a decimal digit, 'v' one of 8 9 a b, 's' a sign; anything else stands for itself.
bool has_shape(const std::string& text, std::string_view pattern) {
  // Equal lengths are settled first, so `pattern[i]` below stays in range and a text with extra
  // characters at its end does not pass.
  if (text.size() != pattern.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const bool ok = [&] {
      switch (pattern[i]) {
        case 'x': return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
        case '9': return c >= '0' && c <= '9';
        case 'v': return c == '8' || c == '9' || c == 'a' || c == 'b';
        case 's': return c == '+' || c == '-';
        default: return c == pattern[i];
      }
    }();
    if (!ok) return false;
  }
  return true;
}
// The fixed `4` is the UUID version and `v` the variant digit, so a random hex string of the right
// length does not pass by shape alone.
constexpr std::string_view kUuidV4 = "xxxxxxxx-xxxx-4xxx-vxxx-xxxxxxxxxxxx";
// Always nine fraction digits and a numeric offset, never `Z`: 35 characters, of which the last
// six are the offset.
constexpr std::string_view kRfc3339Local = "9999-99-99T99:99:99.999999999s99:99";

class AuditTrail : public test::AppTest {
 protected:
  const std::string token = "9d8c7b6a-5f4e-4d3c-8b2a-1f0e9d8c7b6a";
  // The expected `+05:30` offsets depend on this zone rather than on that of the machine running
  // the tests.
  test::ScopedTimeZone india{"Asia/Kolkata"};

  // The session is put in directly, without a sign-in, so `usr_7` is the user id that the written
  // rows must carry.
  void SetUp() override { app->sessions.insert(token, "usr_7"); }

  Json audit_rows() {
    return app->db.with([](db::Connection& c) { return rows(c, "SELECT * FROM audit_log ORDER BY timestamp DESC"); });
  }
  // A complete, accepted call. Tests change one key of their own copy, so a refusal can come only
  // from that key. The two states are JSON text inside strings, not objects.
  Json event_args() {
    return {{"token", token},         {"module", "inventory"}, {"action", "delete"},
            {"recordRef", "itm_42"}, {"beforeState", "{}"},   {"afterState", "{\"note\":\"gone\"}"}};
  }
};

TEST_F(AuditTrail, LogAuditEventWritesOneRowForTheSignedInUser) {
  // Taken before the first call, as the lower bound for the row timestamps.
  const auto before = std::chrono::system_clock::now();
  // userId absent, null, or the signed-in user's own.
  const std::optional<Json> user_ids[] = {std::nullopt, Json(nullptr), Json("usr_7")};
  for (const auto& user_id : user_ids) {
    auto args = event_args();
    if (user_id) args["userId"] = *user_id;
    const auto r = call("log_audit_event", args);
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_TRUE(r.value().is_null());
  }

  const auto written = audit_rows();
  ASSERT_EQ(written.size(), 3u);
  std::set<std::string> ids;
  for (const auto& row : written) {
    const std::string id = row["id"], ts = row["timestamp"];
    EXPECT_TRUE(has_shape(id, kUuidV4)) << id;
    ids.insert(id);
    EXPECT_TRUE(has_shape(ts, kRfc3339Local)) << ts;
    EXPECT_EQ(ts.substr(ts.size() - 6), "+05:30");
    // Compares the first 19 characters, down to the whole second. Both texts are in the same zone
    // and of fixed width, so text order is time order.
    EXPECT_GE(ts.substr(0, 19), audit::rfc3339_local(before).substr(0, 19));
    // With the two varying columns removed, the rest is compared as one object, so an unexpected
    // extra column fails as well as a wrong value.
    auto rest = row;
    for (const char* stamped : {"id", "timestamp"}) rest.erase(stamped);
    EXPECT_EQ(rest, Json({{"user_id", "usr_7"},
                          {"module", "inventory"},
                          {"action", "delete"},
                          {"record_ref", "itm_42"},
                          {"before_state", "{}"},
                          {"after_state", "{\"note\":\"gone\"}"},
                          {"hostname", audit::host_name()}}));
  }
  EXPECT_EQ(ids.size(), 3u);
  EXPECT_NE(audit::host_name(), "");
}

TEST_F(AuditTrail, RefusalsWriteNothing) {
  struct Case {
    std::string key;
    Json value;  // replaces the argument; a discarded value removes it
    std::string error;
  } cases[] = {
      {"token", "not-a-session", "Unauthorized"},
      {"token", Json::value_t::discarded, "command log_audit_event missing required key token"},
      {"userId", "usr_1", "UNAUTHORIZED_IPC_CALL: Audit entries can only be written for the signed-in user."},
      {"userId", "", "UNAUTHORIZED_IPC_CALL: Audit entries can only be written for the signed-in user."},
      {"module", nullptr, "invalid args `module` for command `log_audit_event`: invalid type: null, expected a string"},
      {"afterState", Json::value_t::discarded, "command log_audit_event missing required key afterState"},
      {"beforeState", Json::object(), "invalid args `beforeState` for command `log_audit_event`: invalid type: map, expected a string"},
  };
  for (const auto& k : cases) {
    auto args = event_args();
    // A discarded value marks removal because null is taken: it is itself a tested value, as in
    // the `module` case, and must reach the command as null.
    if (k.value.is_discarded()) {
      args.erase(k.key);
    } else {
      args[k.key] = k.value;
    }
    EXPECT_EQ(call("log_audit_event", args).error(), k.error) << k.key;
  }
  // Checked once after all the cases, so a row left by any refused call shows up here.
  EXPECT_EQ(audit_rows().size(), 0u);
}

TEST_F(AuditTrail, TheWriterStampsTheRowAndReportsTheEnginesError) {
  const audit::AuditEvent event{"usr_7", "billing", "create", "INV-12", "{}", "{\"total\":1200}"};
  // Id, time and host are handed in here, which lets the row be compared exactly below.
  audit::insert_audit(app->db, event, {"4c1f6a2e-8b3d-4e5f-9a0b-1c2d3e4f5a6b", "2024-03-01T15:30:00.987650900+05:30", "shop-pc"});
  // A row the front end writes itself: local time without zone, no snapshot before, no host.
  app->db.with([](db::Connection& c) {
    c.exec("INSERT INTO audit_log (id, timestamp, user_id, module, action, record_ref, after_state) VALUES "
           "('audit_1709287200000', '2024-03-01T15:31:00', '', 'schemes', 'redeem_to_advance', 's_en_1', '{}'),"
           "('audit_1709287100000', '2024-03-01T15:29:59', '', 'schemes', 'redeem_to_advance', 's_en_2', '{}')");
  });
  const auto written = audit_rows();
  ASSERT_EQ(written.size(), 3u);
  // Rows from both writers sort together by their timestamp text, newest first.
  EXPECT_EQ(written[0]["record_ref"], "s_en_1");
  // The order is decided at the minute: `15:31:00`, then `15:30:00.98...`, then `15:29:59`. The
  // comparison ends before the fraction or the offset, so rows with and without a zone still line
  // up.
  EXPECT_EQ(written[2]["record_ref"], "s_en_2");
  EXPECT_EQ(written[1], Json({{"id", "4c1f6a2e-8b3d-4e5f-9a0b-1c2d3e4f5a6b"},
                              {"timestamp", "2024-03-01T15:30:00.987650900+05:30"},
                              {"user_id", "usr_7"},
                              {"module", "billing"},
                              {"action", "create"},
                              {"record_ref", "INV-12"},
                              {"before_state", "{}"},
                              {"after_state", "{\"total\":1200}"},
                              {"hostname", "shop-pc"}}));

  // A failing insert is the caller's error text; the lock stays usable.
  app->db.with([](db::Connection& c) { c.exec("DROP TABLE audit_log"); });
  // Dropping the table makes the insert fail in the engine itself, and the text must come through
  // unchanged.
  EXPECT_EQ(test::error_of([&] { audit::write_audit(app->db, event); }), "no such table: audit_log");
  EXPECT_FALSE(app->db.poisoned());
}

TEST(AuditStamp, LocalTimeAsRfc3339) {
  using namespace std::chrono;
  // 2024-03-01T10:00:00.987650900Z and half a second before 1970.
  const auto march = system_clock::time_point(duration_cast<system_clock::duration>(
      seconds(1709287200) + nanoseconds(987650900)));
  // Half a second before the epoch is second -1 plus .5, hence 23:59:59.5. Rounding towards zero
  // would give second 0 and a negative fraction.
  const auto before_epoch = system_clock::time_point(duration_cast<system_clock::duration>(milliseconds(-500)));
  const auto january = system_clock::time_point(seconds(1704067200));  // 2024-01-01T00:00:00Z
  // The St John's case has a negative half-hour offset and crosses a year: midnight UTC on 1
  // January less 3:30 is 20:30 on 31 December.
  struct Case {
    const char* tz;
    system_clock::time_point when;
    std::string text;
  } cases[] = {
      {"UTC", march, "2024-03-01T10:00:00.987650900+00:00"},
      {"Asia/Kolkata", march, "2024-03-01T15:30:00.987650900+05:30"},
      {"America/St_Johns", january, "2023-12-31T20:30:00.000000000-03:30"},
      {"UTC", before_epoch, "1969-12-31T23:59:59.500000000+00:00"},
  };
  for (const auto& k : cases) {
    // Made inside the loop so that each case is formatted in its own zone.
    test::ScopedTimeZone zone(k.tz);
    EXPECT_EQ(audit::rfc3339_local(k.when), k.text) << k.tz;
  }
}

// The reader is passed in, so a failed read (`nullopt`) and an empty name can both be tried
// without touching the machine; both give `unknown`.
TEST(AuditStamp, HostNameFallsBackToUnknown) {
  struct Case {
    std::optional<std::string> read;
    std::string name;
  } cases[] = {{"SHOP-PC", "SHOP-PC"}, {"", "unknown"}, {std::nullopt, "unknown"}};
  for (const auto& k : cases) {
    EXPECT_EQ(audit::host_name([&] { return k.read; }), k.name);
  }
}

TEST(AuditStamp, IdsAreFreshVersion4Uuids) {
  std::set<std::string> seen;
  for (int i = 0; i < 50; ++i) {
    const auto id = orv::new_uuid();
    EXPECT_TRUE(has_shape(id, kUuidV4)) << id;
    seen.insert(id);
  }
  // A set drops duplicates, so a single repeated id would leave fewer than 50.
  EXPECT_EQ(seen.size(), 50u);
}

}  // namespace
