// The statements a cashier may run that write bills and rates reach only what they are for: a
// draft update changes drafts, a draft insert makes drafts, the rates row is today's and sane.
// The owner runs them here, so what stops a call is the statement itself, not a permission.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db_support.hpp"

using namespace orv;
using ipc::Json;

namespace {

// Seeds one bill for each status the statements must tell apart. Tests run a catalogue statement
// through `execute`, then read the table with `bill` or `scalar`, which go straight to the
// connection and so show what is stored whatever the call answered.
class NarrowedStatements : public test::OwnerSignedIn {
 protected:
  void SetUp() override {
    // The base goes first: it creates the session and the user usr_1 that `execute` and the seeded
    // bills refer to.
    OwnerSignedIn::SetUp();
    // The insert test counts on exactly four bills. The legacy one has a NULL status, for which
    // SQL finds both `status = 'draft'` and `status != 'draft'` unknown, so it can behave
    // differently from 'final'.
    app->db.with([](db::Connection& c) {
      c.exec(R"(
        INSERT INTO customers (id, name, phone, created_at) VALUES ('c1', 'Asha', '9876543210', '2024-01-01T10:00:00');
        INSERT INTO bills (id, bill_number, bill_type, customer_id, date, items, subtotal, total, balance_due, status,
                           billed_by_user_id, payments) VALUES
          ('final', '41', 'GST Invoice', 'c1', '2026-03-01T10:00:00', '[{"name":"Ring"}]', 10000, 10000, 0, 'final',
           'usr_1', '[{"type":"Cash","amount":10000}]'),
          ('legacy', '40', 'GST Invoice', 'c1', '2026-02-01T10:00:00', '[{"name":"Chain"}]', 5000, 5000, 0, NULL,
           'usr_1', '[]'),
          ('cancelled', '39', 'GST Invoice', 'c1', '2026-02-01T10:00:00', '[{"name":"Pendant"}]', 7000, 7000, 0,
           'cancelled', 'usr_1', '[]'),
          ('draft', 'DRAFT-AAAA0000', 'GST Invoice', 'c1', '2026-03-02T10:00:00', '[]', 300, 300, 300, 'draft',
           'usr_1', '[]');
      )");
    });
  }

  // Parameters are texts bound by position, so their order must follow the statement's
  // placeholders. `catalogue_statement` throws when the name is not in the catalogue.
  ipc::Result execute(const char* name, const std::vector<std::string>& params) {
    return call("db_execute", {{"token", "tok"}, {"query", test::catalogue_statement(name)}, {"paramsList", params}});
  }
  // The stored bill as one line of text, to see whether anything about it changed.
  std::string bill(const std::string& id) {
    // SELECT * also shows a change to a column no test names. An id that is not stored gives an
    // empty array, so the same comparison proves that an update created no row.
    return app->db.with([&](db::Connection& c) {
      return test::rows(c, "SELECT * FROM bills WHERE id = ?", {id}).dump();
    });
  }
  Json scalar(const std::string& sql, const std::vector<std::string>& params = {}) {
    return app->db.with([&](db::Connection& c) { return test::scalar(c, sql, params); });
  }
};

// Emptied lines, a total of 0 and another biller, as sent on a final invoice.
std::vector<std::string> draft_update_of(const std::string& id) {
  // The id comes last, after the values to write. Date, biller and totals differ from the seeded
  // bills, so an update that got through would show.
  return {"c1", "2026-03-05T10:00:00", "[]", "0", "0", "0", "0", "0", "0", "[]", "", "0", "", "usr_2",
          "2026-03-05T10:00:00", "Estimate", id};
}

TEST_F(NarrowedStatements, ADraftUpdateLeavesEveryBillThatIsNotADraftAsItWas) {
  for (const std::string id : {"final", "legacy", "cancelled", "missing"}) {
    const std::string before = bill(id);
    const auto r = execute("bills/draft_update", draft_update_of(id));
    // The call succeeds even here: the statement matches no row, so the answer is a change count
    // of 0 and not an error.
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_EQ(r.value(), 0) << id;
    EXPECT_EQ(bill(id), before) << id;
  }
  // The same values with the draft's id do change a row, so the zeros above are not caused by bad
  // parameters.
  const auto r = execute("bills/draft_update", draft_update_of("draft"));
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(r.value(), 1);
  // Status and number stay while type and total take the new values. The text "0" reads back as
  // 0.0 because the total is held as a real.
  EXPECT_EQ(scalar("SELECT status || ' ' || bill_type || ' ' || total || ' ' || bill_number FROM bills WHERE id = 'draft'"),
            "draft Estimate 0.0 DRAFT-AAAA0000");
}

TEST_F(NarrowedStatements, ADraftInsertMakesOnlyDraftsNumberedFromTheirId) {
  // Refused and accepted rows differ just in id and number, so those two decide the outcome.
  const auto insert = [&](const std::string& id, const std::string& number) {
    return execute("bills/draft_insert", {id, number, "GST Invoice", "c1", "2026-03-05T10:00:00", "[]", "10000", "0",
                                          "150", "150", "0", "10300", "[]", "", "10300", "", "usr_1",
                                          "2026-03-05T10:00:00", "2026-03-05T10:00:00"});
  };
  // An invoice number (the next one, or one that is free), another draft's number, a number in
  // lower case: nothing is stored, so no draft takes a number the invoices count on.
  const std::pair<std::string, std::string> refused[] = {
      {"0b1c2d3e-1111-4222-8333-444455556666", "42"},
      {"0b1c2d3e-1111-4222-8333-444455556666", "DRAFT-AAAA0000"},
      {"0b1c2d3e-1111-4222-8333-444455556666", "DRAFT-0b1c2d3e"},
      {"0b1c2d3e-1111-4222-8333-444455556666", "DRAFT-0B1C2D3"},
      {"", "DRAFT-"},
      {"0b1c2d3", "DRAFT-0B1C2D3"},
  };
  // The number accepted further down is DRAFT- and the id's first eight characters in capitals:
  // 0b1c2d3e gives DRAFT-0B1C2D3E. The last two pairs do match their ids, but those ids have fewer
  // than eight characters.
  for (const auto& [id, number] : refused) {
    const auto r = insert(id, number);
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_EQ(r.value(), 0) << number;
  }
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM bills"), 4);

  const auto r = insert("0b1c2d3e-1111-4222-8333-444455556666", "DRAFT-0B1C2D3E");
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(r.value(), 1);
  // No status is passed in, so 'draft' comes from the statement. The count after this reads NULL
  // as final and finds final, legacy and cancelled.
  EXPECT_EQ(scalar("SELECT status || ' ' || bill_number FROM bills WHERE id = '0b1c2d3e-1111-4222-8333-444455556666'"),
            "draft DRAFT-0B1C2D3E");
  // A draft is not a bill the customer owes on.
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM bills WHERE COALESCE(status, 'final') != 'draft'"), 3);
}

TEST_F(NarrowedStatements, RatesAreRecordedForTodayOnlyAndAboveZero) {
  const auto day = [&](const char* shift) {
    return scalar("SELECT date('now', 'localtime', ?)", {shift}).get<std::string>();
  };
  // The cases mark the edges: one day either side is stored, two days back is not; 12 percent is
  // stored, 101 is not. "1e999" is too large for a double and becomes infinity, and "__SQL_NULL__"
  // is bound as NULL.
  const std::string today = day("+0 day");
  struct Case {
    std::string what, date, g22, g24, silver, gold_l, gold_l_type, silver_l, silver_l_type;
    bool stored;
  } cases[] = {
      {"today", today, "7450", "8133.19", "90", "0", "per_gram", "0", "per_gram", true},
      {"the page's day a little ahead", day("+1 day"), "7450", "8133.19", "90", "450", "per_gram", "12", "percent", true},
      {"the page's day a little behind", day("-1 day"), "7450", "8133.19", "90", "100", "percent", "0", "per_gram", true},
      {"a past day", day("-2 day"), "7450", "8133.19", "90", "0", "per_gram", "0", "per_gram", false},
      {"a day long ago", "2020-01-01", "1", "1", "1", "0", "per_gram", "0", "per_gram", false},
      {"a day next week", day("+7 day"), "7450", "8133.19", "90", "0", "per_gram", "0", "per_gram", false},
      {"a date with more after it", today + "x", "7450", "8133.19", "90", "0", "per_gram", "0", "per_gram", false},
      {"no date", "", "7450", "8133.19", "90", "0", "per_gram", "0", "per_gram", false},
      {"22K at 0", today, "0", "8133.19", "90", "0", "per_gram", "0", "per_gram", false},
      {"22K below 0", today, "-7450", "8133.19", "90", "0", "per_gram", "0", "per_gram", false},
      {"22K not a number", today, "NaN", "8133.19", "90", "0", "per_gram", "0", "per_gram", false},
      {"24K infinite", today, "7450", "1e999", "90", "0", "per_gram", "0", "per_gram", false},
      {"24K missing", today, "7450", "__SQL_NULL__", "90", "0", "per_gram", "0", "per_gram", false},
      {"silver empty", today, "7450", "8133.19", "", "0", "per_gram", "0", "per_gram", false},
      {"a making charge below 0", today, "7450", "8133.19", "90", "-450", "per_gram", "0", "per_gram", false},
      {"a percentage above 100", today, "7450", "8133.19", "90", "0", "per_gram", "101", "percent", false},
  };
  int stored = 0;
  for (const auto& k : cases) {
    // The description becomes part of the id, so a refusal cannot be mistaken for a clash of ids.
    const auto r = execute("rates/insert", {"rate " + k.what, k.date, k.g22, k.g24, k.silver, "usr_1", "2026-03-01T04:00:00Z",
                                            k.gold_l, k.gold_l_type, k.silver_l, k.silver_l_type});
    ASSERT_TRUE(r.ok()) << k.what << ": " << r.error();
    EXPECT_EQ(r.value(), k.stored ? 1 : 0) << k.what;
    if (k.stored) ++stored;
  }
  // Three cases expect a row. The total would also reveal a row stored by a call that answered 0.
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM gold_rates"), stored);
  // Stored as numbers, as the desk reads them back.
  EXPECT_EQ(scalar("SELECT typeof(gold_22k) || ' ' || gold_24k || ' ' || silver_l_rate || ' ' || silver_l_type "
                   "FROM gold_rates WHERE date = ?",
                   {day("+1 day")}),
            "real 8133.19 12.0 percent");
}

}  // namespace
