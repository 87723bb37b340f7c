// Money paid above a bill's amount goes to the customer's older unpaid bills, oldest first.
#include <gtest/gtest.h>

#include "bills/dues.hpp"
#include "bills_payment_support.hpp"

using namespace orv;
using ipc::Json;

namespace {

using BillDues = test::BillPaymentTest;

TEST_F(BillDues, MoneyAboveTheBillPaysTheOldestDuesFirst) {
  add_customer("c1");
  add_customer("c2");
  older_bill("old3", "c1", "2026-01-03", 3000, "final", R"([{"type": "UPI", "amount": 2000}])");
  older_bill("old4", "c1", "2026-01-20", 4000, "final", "not a list");
  older_bill("draft", "c1", "2026-01-01", 900, "draft");
  older_bill("gone", "c1", "2026-01-01", 800, "cancelled");
  older_bill("theirs", "c2", "2026-01-01", 700);

  // ₹10,000 bill, ₹15,000 paid: ₹5,000 goes to the older bills, nothing to the advance.
  const auto r = save(sale("b1", "701", 10000, "c1", Json::array({pay("Cash", 15000)}), {{"duesPaid", 5000}}));
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_DOUBLE_EQ(balance("old3"), 0);
  EXPECT_DOUBLE_EQ(balance("old4"), 2000);
  for (const char* untouched : {"draft", "gone", "theirs"}) {
    EXPECT_EQ(value("SELECT payments FROM bills WHERE id = ?", {untouched}), "[]") << untouched;
  }
  EXPECT_DOUBLE_EQ(advance("c1"), 0);
  EXPECT_EQ(settlement("b1")["dues_paid"], 5000.0);

  const Json collection = {{"type", "Cash"},       {"date", "2026-02-10T11:00:00"},
                           {"kind", "collection"}, {"note", "Paid with bill 701"},
                           {"accNote", ""},        {"paidWithBillId", "b1"}};
  Json first = collection, second = collection;
  first["amount"] = 3000.0;
  second["amount"] = 2000.0;
  EXPECT_EQ(Json::parse(value("SELECT payments FROM bills WHERE id = 'old3'").get<std::string>()),
            Json::array({{{"type", "UPI"}, {"amount", 2000}}, first}));
  EXPECT_EQ(Json::parse(value("SELECT payments FROM bills WHERE id = 'old4'").get<std::string>()),
            Json::array({second}));
  EXPECT_EQ(value("SELECT updated_at FROM bills WHERE id = 'old4'"), "2026-02-10T11:00:00");
  const auto audit = query("SELECT user_id, record_ref, after_state FROM audit_log WHERE module = 'credit_payments'");
  ASSERT_EQ(audit.size(), 1u);
  EXPECT_EQ(audit[0]["record_ref"], "c1");
  EXPECT_EQ(Json::parse(audit[0]["after_state"].get<std::string>())["applied"],
            Json::parse(R"([{"bill": "OLD-old3", "amount": 3000.0}, {"bill": "OLD-old4", "amount": 2000.0}])"));

  // More than the older bills owe, and dues taken again by an edit, are refused.
  struct Case {
    Json data;
    const char* error;
  } cases[] = {
      {sale("b2", "702", 1000, "c1", Json::array({pay("UPI", 3000.01)}), {{"duesPaid", 2000.01}}),
       "VALIDATION_ERROR: the payment toward older dues is more than the customer owes on other bills."},
      {sale("b1", "701", 10000, "c1", Json::array({pay("Cash", 11000)}), {{"isUpdate", true}, {"duesPaid", 1000}}),
       "VALIDATION_ERROR: an edited bill cannot take money toward older dues; collect it in Credit Payments."},
  };
  for (const auto& c : cases) {
    const auto before = snapshot();
    EXPECT_EQ(test::error_text(save(c.data)), c.error);
    EXPECT_EQ(snapshot(), before);
  }
  // An edit keeps what the bill paid toward older dues.
  ASSERT_TRUE(save(sale("b1", "701", 10000, "c1", Json::array({pay("Cash", 10000)}), {{"isUpdate", true}})).ok());
  EXPECT_EQ(settlement("b1")["dues_paid"], 5000.0);
  EXPECT_DOUBLE_EQ(balance("old4"), 2000);

  // Finalising a draft is its first real save: it may pay older dues.
  older_bill("fin", "c1", "2026-02-01", 1000, "draft");
  const auto finalised =
      save(sale("fin", "703", 1000, "c1", Json::array({pay("Cash", 3000)}), {{"isUpdate", true}, {"duesPaid", 2000}}));
  ASSERT_TRUE(finalised.ok()) << finalised.error();
  EXPECT_DOUBLE_EQ(balance("old4"), 0);
  EXPECT_EQ(settlement("fin")["dues_paid"], 2000.0);
}

// The oldest-first collection on its own, as a collection command uses it.
TEST_F(BillDues, CollectionsReachTheOldestBillsFirst) {
  add_customer("c1");
  older_bill("mid1", "c1", "2026-01-05", 3000);
  exec("UPDATE bills SET created_at = '2026-01-05T09:00:00' WHERE id = 'mid1'");
  older_bill("mid2", "c1", "2026-01-05", 5000);
  exec("UPDATE bills SET created_at = '2026-01-05T18:00:00' WHERE id = 'mid2'");
  older_bill("first", "c1", "2026-01-01", 1000.5);
  struct Case {
    double amount;
    Json balances;  // first, mid1, mid2 afterwards
    const char* error;
  } cases[] = {
      {4000, {0.0, 0.5, 5000.0}, "(none)"},
      {4500.5, {0.0, 0.0, 4500.0}, "(none)"},
      {9000.5, {0.0, 0.0, 0.0}, "(none)"},
      {9000.51,
       {1000.5, 3000.0, 5000.0},
       "VALIDATION_ERROR: the payment toward older dues is more than the customer owes on other bills."},
  };
  for (const auto& c : cases) {
    exec("UPDATE bills SET balance_due = total, payments = '[]'");
    const auto before = snapshot();
    const std::string error = test::error_of([&] {
      app->db.with([&](db::Connection& conn) {
        db::Transaction tx(conn);
        bills::collect_oldest_dues_first(conn, {"c1", c.amount, "", {{"type", "UPI"}}, "2026-02-01T10:00:00"});
        tx.commit();
      });
    });
    EXPECT_EQ(error == "(no error)" ? "(none)" : error, c.error) << c.amount;
    EXPECT_EQ(Json::array({balance("first"), balance("mid1"), balance("mid2")}), c.balances) << c.amount;
    if (error != "(no error)") {
      EXPECT_EQ(snapshot(), before) << c.amount;
    }
  }
}

}  // namespace
