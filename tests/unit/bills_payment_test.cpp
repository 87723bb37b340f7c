// What a sale's payments do besides the bill: the cash limit, the credit limit and the customer's
// advance, all in the save's one transaction.
#include <gtest/gtest.h>

#include "bills_payment_support.hpp"

using namespace orv;
using ipc::Json;

namespace {

// Compared in full, so a change of wording in the program fails these tests.
const char* kCashBlock =
    "COMPLIANCE_BLOCK: cash of ₹2,00,000 or more cannot be received for one bill (Income Tax Act §269ST). Take the "
    "rest by UPI, card, cheque or bank transfer.";
const char* kCreditLimit = "VALIDATION_ERROR: credit limit exceeded; an admin must authorise this bill.";
const char* kAboveAdvance = "VALIDATION_ERROR: the advance used is more than the customer's advance balance.";

using BillPayment = test::BillPaymentTest;

// The limit applies to the bill's cash as a whole: 150,000 + 50,000 is refused just as one entry
// of 200,000 is, while one paisa less passes.
TEST_F(BillPayment, CashOfTwoLakhOrMoreIsRefusedOnASale) {
  add_customer("c1");
  set_advance("c1", 60000);
  // from_advance() entries have the type "Cash" too. Counted as cash, 150,000 + 60,000 would be
  // refused; the isAdvanceCredit mark keeps them out. The customer's 60,000 advance is there for
  // that case.
  struct Case {
    const char* name;
    Json payments;
    Json extra;
    const char* error;
  } cases[] = {
      {"exactly 2,00,000", Json::array({pay("Cash", 200000)}), {}, kCashBlock},
      {"split over entries", Json::array({pay("Cash", 150000), pay("Cash", 50000)}), {}, kCashBlock},
      {"1,99,999.99", Json::array({pay("Cash", 100000), pay("Cash", 99999.99)}), {}, "(ok)"},
      {"the rest by UPI", Json::array({pay("Cash", 199999), pay("UPI", 100000)}), {}, "(ok)"},
      {"advance applied is not cash",
       Json::array({pay("Cash", 150000), from_advance(60000)}),
       {{"advanceUsed", 60000}},
       "(ok)"},
      {"a purchase pays cash out", Json::array({pay("Cash", 250000)}), {{"billType", "purchase"}}, "(ok)"},
  };
  int n = 0;
  // Ids and bill numbers differ because accepted bills stay in the database. "(ok)" is the text
  // error_text gives for a success, so one comparison serves both outcomes.
  for (const auto& c : cases) {
    const auto before = snapshot();
    const std::string id = "b" + std::to_string(++n);
    const auto r = save(sale(id, std::to_string(100 + n), 300000, "c1", c.payments, c.extra));
    EXPECT_EQ(test::error_text(r), c.error) << c.name;
    if (!r.ok()) {
      EXPECT_EQ(snapshot(), before) << c.name;
    }
  }
}

// The limit is held against the older debt plus the new balance, and reaching it exactly is
// allowed: 45,000 + 5,000 passes, 45,000 + 5,000.50 does not.
TEST_F(BillPayment, TheCreditLimitNeedsAnAdminBeyondIt) {
  add_customer("c1");
  older_bill("old", "c1", "2026-01-05", 45000);
  // The owner's role is only "cashier", so the authority of this PIN has to come from the
  // super_admin flag.
  add_user({.id = "usr_owner", .employee_id = "OWNER", .super_admin = true, .role_id = "cashier", .pin = "1111"});
  add_user({.id = "usr_sa", .employee_id = "SA", .role_id = "Shop-Admin", .pin = "2222"});
  add_user({.id = "usr_till", .employee_id = "TILL", .role_id = "creator", .pin = "3333"});
  add_user({.id = "usr_tr", .employee_id = "TRAINEE", .role_id = "sub_admin_trainee", .pin = "4444"});
  // What counts is the approve_credit permission, not the role's name: Shop-Admin has it, while
  // sub_admin_trainee has "admin" in its id and lacks it.
  exec("INSERT INTO roles (id, name, permissions) VALUES "
       "('Shop-Admin', 'Admin', '{\"billing\": {\"create\": true, \"approve_credit\": true}}'), "
       "('sub_admin_trainee', 'Sub-admin trainee', '{\"billing\": {\"create\": true}}')");
  const std::string till = session_for("usr_till");
  const std::string shop_admin = session_for("usr_sa");
  const std::string trainee = session_for("usr_tr");
  const Json owner_pin = {{"employeeId", "OWNER"}, {"pin", "1111"}};
  // A configured limit of 0 means no limit, whereas a config without the key falls back to
  // ₹50,000; the rows "limit 0 is none" and "a record without the key" keep the two apart.
  struct Case {
    const char* name;
    double balance;  // of the new ₹60,000 bill; the customer already owes ₹45,000
    std::string token;
    Json override;
    const char* config;  // credit_config; none: the default limit of ₹50,000
    const char* error;
  } cases[] = {
      {"under the limit", 4000, till, nullptr, nullptr, "(ok)"},
      {"exactly at the limit", 5000, till, nullptr, nullptr, "(ok)"},
      {"over it", 5000.5, till, nullptr, nullptr, kCreditLimit},
      {"over, a role that approves credit bills", 7000, shop_admin, nullptr, nullptr, "(ok)"},
      {"over, the super admin bills", 7000, admin, nullptr, nullptr, "(ok)"},
      {"over, an admin's PIN", 7000, till, owner_pin, nullptr, "(ok)"},
      {"over, a wrong PIN", 7000, till, {{"employeeId", "OWNER"}, {"pin", "9999"}}, nullptr, kCreditLimit},
      {"over, a cashier's own PIN", 7000, till, {{"employeeId", "TILL"}, {"pin", "3333"}}, nullptr, kCreditLimit},
      {"limit 0 is none", 60000, till, nullptr, R"({"maxCreditLimit": 0, "dueDays": 30})", "(ok)"},
      {"a limit set higher", 50000, till, nullptr, R"({"maxCreditLimit": 100000})", "(ok)"},
      {"a limit set lower", 1000, till, nullptr, R"({"maxCreditLimit": 40000})", kCreditLimit},
      {"a record without the key", 7000, till, nullptr, R"({"dueDays": 30})", kCreditLimit},
      {"over, a role named admin that does not approve", 7000, trainee, nullptr, nullptr, kCreditLimit},
  };
  int n = 0;
  for (const auto& c : cases) {
    // Clears the last case's limit, so a case without a config gets the default.
    exec("DELETE FROM shop_config");
    if (c.config) exec("INSERT INTO shop_config (key, value) VALUES ('credit_config', ?1)", {std::string(c.config)});
    const auto before = snapshot();
    const std::string id = "b" + std::to_string(++n);
    // The payment is worked out from the wanted balance: 7,000 owed means 53,000 by UPI. When the
    // full 60,000 is owed, the list is empty instead of holding a payment of 0.
    Json args = {{"token", c.token},
                 {"billData", sale(id, std::to_string(200 + n), 60000, "c1",
                                   c.balance < 60000 ? Json::array({pay("UPI", 60000 - c.balance)}) : Json::array(),
                                   {{"balanceDue", c.balance}})}};
    // The key is left out, not sent as null, when the case has no override.
    if (!c.override.is_null()) args["creditOverride"] = c.override;
    const auto r = call("secure_save_bill", args);
    EXPECT_EQ(test::error_text(r), c.error) << c.name;
    if (!r.ok()) {
      EXPECT_EQ(snapshot(), before) << c.name;
    }
    // Without this the balances would pile up: after the first case only 1,000 would be left under
    // the limit, and "exactly at the limit" would fail.
    exec("DELETE FROM bills WHERE id != 'old'");
  }
  // The one save an admin's PIN let through says whose it was; the PIN is nowhere.
  const auto overrides =
      query("SELECT user_id, record_ref, after_state FROM audit_log WHERE action = 'credit_override'");
  // The shop admin and the super admin also went over the limit, but on their own authority, which
  // writes no credit_override row.
  ASSERT_EQ(overrides.size(), 1u);
  // The row belongs to the cashier who billed, while authorizedBy names the owner of the PIN. 206
  // is the sixth case, and its debt is 45,000 + 7,000 = 52,000.
  EXPECT_EQ(overrides[0]["user_id"], "usr_till");
  EXPECT_EQ(overrides[0]["record_ref"], "206");
  EXPECT_EQ(Json::parse(overrides[0]["after_state"].get<std::string>()),
            (Json{{"authorizedBy", "usr_owner"}, {"debt", 52000.0}, {"limit", 50000.0}}));
  EXPECT_EQ(value("SELECT COUNT(*) FROM audit_log WHERE after_state LIKE '%1111%'"), 0);
}

// Drafts, estimates and walk-in bills put no debt on a customer, and an edit is judged by whether
// it raises the balance already stored.
TEST_F(BillPayment, TheCreditLimitLooksOnlyAtFinalSalesWithACustomerAndAtWhatAnEditAdds) {
  add_customer("c1");
  // Only ₹1,000 is left under the default limit, so a bill wrongly counted as credit would be
  // refused.
  older_bill("old", "c1", "2026-01-05", 49000);
  const std::string till = session_with_role("creator");
  const std::string editor = session_with_role("editor");
  // ₹9,000 more would pass the limit, but none of these is a sale on credit.
  const Json not_credit[] = {{{"billType", "Estimate"}, {"billNumber", "EST-1"}},
                             {{"status", "draft"}, {"billNumber", "DRAFT-00000001"}},
                             {{"customerId", ""}}};
  int n = 0;
  for (Json extra : not_credit) {
    extra["balanceDue"] = 9000;
    const std::string id = "n" + std::to_string(++n);
    // The case's keys are merged after sale() has run, because sale() sets customerId itself and
    // would overwrite the empty one.
    Json data = sale(id, "30" + std::to_string(n), 9000, "c1", Json::array(), Json::object());
    data.update(extra);
    EXPECT_EQ(test::error_text(save(data, till)), "(ok)") << extra.dump();
    exec("DELETE FROM bills WHERE id = ?1", {id});
  }

  // The admin saved it over the limit; editing it without raising its balance needs no admin.
  ASSERT_TRUE(save(sale("b1", "302", 9000, "c1", Json::array({pay("UPI", 7000)}), {{"balanceDue", 2000}})).ok());
  // The balance falls from 2,000 to 1,500. The debt is still 50,500, over the limit, but the edit
  // adds nothing to it.
  Json edit =
      sale("b1", "302", 9000, "c1", Json::array({pay("UPI", 7500)}), {{"isUpdate", true}, {"balanceDue", 1500}});
  EXPECT_EQ(test::error_text(save(edit, editor)), "(ok)");
  // Less paid now: the balance the save works out rises to ₹2,500.
  edit["payments"] = Json::array({pay("UPI", 6500)}).dump();
  // The last edit stored 1,500, and 9,000 − 6,500 = 2,500 is more, so the limit applies again and
  // the editor cannot pass it.
  edit["balanceDue"] = 2500;
  const auto before = snapshot();
  EXPECT_EQ(test::error_text(save(edit, editor)), kCreditLimit);
  EXPECT_EQ(snapshot(), before);
}

// The bill and the customer's advance change together: the advance falls by advanceUsed and grows
// by advanceAdded, and the bill stores both figures.
TEST_F(BillPayment, TheAdvanceIsSettledInsideTheSave) {
  struct Case {
    const char* name;
    double advance_before;
    Json payments;
    Json settlement;
    double advance_after;
  } cases[] = {
      {"paid ₹12,000 on ₹10,000: ₹2,000 kept", 0, Json::array({pay("Cash", 12000)}), {{"advanceAdded", 2000}}, 2000},
      {"₹3,000 of advance, then ₹7,000 cash",
       3000,
       Json::array({from_advance(3000), pay("Cash", 7000)}),
       {{"advanceUsed", 3000}},
       0},
      {"an advance larger than the bill", 15000, Json::array({from_advance(10000)}), {{"advanceUsed", 10000}}, 5000},
      {"an advance that was there is added to", 500, Json::array({pay("UPI", 10500)}), {{"advanceAdded", 500}}, 1000},
  };
  int n = 0;
  // A new customer for each case makes the starting advance exactly the one in the table, for
  // example 15,000 − 10,000 = 5,000.
  for (const auto& c : cases) {
    const std::string customer = "c" + std::to_string(++n), id = "b" + std::to_string(n);
    add_customer(customer);
    set_advance(customer, c.advance_before);
    const auto r = save(sale(id, std::to_string(400 + n), 10000, customer, c.payments, c.settlement));
    ASSERT_TRUE(r.ok()) << c.name << ": " << r.error();
    EXPECT_DOUBLE_EQ(advance(customer), c.advance_after) << c.name;
    // A key the case leaves out must be stored as 0.
    EXPECT_EQ(settlement(id)["advance_used"], c.settlement.value("advanceUsed", 0.0)) << c.name;
    EXPECT_EQ(settlement(id)["advance_added"], c.settlement.value("advanceAdded", 0.0)) << c.name;
  }
}

// The amounts sent beside the payments must be valid numbers and agree with the payment entries,
// or nothing is saved.
TEST_F(BillPayment, ASettlementThatDoesNotAddUpIsRefused) {
  add_customer("c1");
  set_advance("c1", 3000);
  // These entries agree with an advanceUsed of 4,000, so that case can fail only because the
  // customer has just 3,000.
  const Json advance_4000 = Json::array({from_advance(4000), pay("Cash", 6000)});
  const Json advance_3000 = Json::array({from_advance(3000), pay("Cash", 7000)});
  struct Case {
    const char* name;
    std::string customer;
    Json payments;
    Json settlement;
    const char* error;
  } cases[] = {
      {"more advance than there is", "c1", advance_4000, {{"advanceUsed", 4000}}, kAboveAdvance},
      {"used without its payment entry",
       "c1",
       Json::array({pay("Cash", 10000)}),
       {{"advanceUsed", 3000}},
       "VALIDATION_ERROR: advanceUsed must equal the sum of the payments marked isAdvanceCredit."},
      {"an entry without advanceUsed", "c1", advance_3000, Json::object(),
       "VALIDATION_ERROR: advanceUsed must equal the sum of the payments marked isAdvanceCredit."},
      {"used as text",
       "c1",
       advance_3000,
       {{"advanceUsed", "3000"}},
       "VALIDATION_ERROR: advanceUsed must be a number of rupees, 0 or more."},
      {"added below 0",
       "c1",
       advance_3000,
       {{"advanceUsed", 3000}, {"advanceAdded", -1}},
       "VALIDATION_ERROR: advanceAdded must be a number of rupees, 0 or more."},
      {"dues as a flag",
       "c1",
       advance_3000,
       {{"advanceUsed", 3000}, {"duesPaid", true}},
       "VALIDATION_ERROR: duesPaid must be a number of rupees, 0 or more."},
      {"no customer",
       " ",
       Json::array({pay("Cash", 12000)}),
       {{"advanceAdded", 2000}},
       "VALIDATION_ERROR: an advance or a payment toward older dues needs a customer."},
  };
  // The same id and number serve all the cases, since no refused bill may be stored. The " " in
  // the last one counts as no customer.
  for (const auto& c : cases) {
    const auto before = snapshot();
    EXPECT_EQ(test::error_text(save(sale("b1", "501", 10000, c.customer, c.payments, c.settlement))), c.error)
        << c.name;
    EXPECT_EQ(snapshot(), before) << c.name;
  }
  // Null is the same as leaving the key out.
  EXPECT_TRUE(save(sale("b1", "501", 10000, "c1", Json::array({pay("Cash", 10000)}),
                        {{"advanceUsed", nullptr}, {"advanceAdded", nullptr}, {"duesPaid", nullptr}}))
                  .ok());
}

// An edit first undoes the settlement stored with the bill and then applies the new one; applying
// it on top would charge the advance twice.
TEST_F(BillPayment, AnEditReplacesTheBillsSettlement) {
  add_customer("c1");
  add_customer("c2");
  set_advance("c1", 3000);
  ASSERT_TRUE(save(sale("b1", "601", 10000, "c1", Json::array({from_advance(3000), pay("Cash", 7000)}),
                        {{"advanceUsed", 3000}}))
                  .ok());
  EXPECT_DOUBLE_EQ(advance("c1"), 0);

  // The ₹3,000 first comes back, then ₹1,000 of it is used.
  Json edit = sale("b1", "601", 10000, "c1", Json::array({from_advance(1000), pay("Cash", 9000)}),
                   {{"isUpdate", true}, {"advanceUsed", 1000}});
  // 0 + 3,000 − 1,000 = 2,000.
  ASSERT_TRUE(save(edit).ok());
  EXPECT_DOUBLE_EQ(advance("c1"), 2000);

  // More than came back is refused, and nothing moves.
  edit["payments"] = Json::array({from_advance(3500), pay("Cash", 6500)}).dump();
  // The edit can draw on 2,000 + the 1,000 this bill used = 3,000, so 3,500 is too much. The
  // payment entries are changed to match, which leaves the balance as the only ground for refusal.
  edit["advanceUsed"] = 3500;
  auto before = snapshot();
  EXPECT_EQ(test::error_text(save(edit)), kAboveAdvance);
  EXPECT_EQ(snapshot(), before);

  // Moved to another customer: the first gets back what was used, the second is credited.
  edit = sale("b1", "601", 10000, "c2", Json::array({pay("UPI", 10500)}), {{"isUpdate", true}, {"advanceAdded", 500}});
  ASSERT_TRUE(save(edit).ok());
  // c1 had 2,000 and gets back the 1,000 the bill used. c2 keeps the 500 paid above 10,000.
  EXPECT_DOUBLE_EQ(advance("c1"), 3000);
  EXPECT_DOUBLE_EQ(advance("c2"), 500);
  EXPECT_EQ(settlement("b1"), (Json{{"advance_used", 0.0}, {"advance_added", 500.0}, {"dues_paid", 0.0}}));

  // Returns and cancellations leave the advance as it is.
  ASSERT_TRUE(call("secure_cancel_bill", {{"token", admin}, {"billId", "b1"}}).ok());
  // This bill used no advance and the cancellation chose no settlement into it, so the 500 kept
  // from the payment stays.
  EXPECT_DOUBLE_EQ(advance("c2"), 500);
}

TEST_F(BillPayment, AFailureHalfWayLeavesMoneyWhereItWas) {
  add_customer("c1");
  set_advance("c1", 1000);
  older_bill("old1", "c1", "2026-01-03", 3000);
  older_bill("old2", "c1", "2026-01-20", 4000);
  // 1,000 + 16,000 pays the 10,000 bill and both older ones, 3,000 + 4,000. One save thus writes
  // the advance, three bills and the audit log.
  const Json data = sale("b1", "801", 10000, "c1", Json::array({from_advance(1000), pay("UPI", 16000)}),
                         {{"advanceUsed", 1000}, {"duesPaid", 7000}});
  // The triggers stop the save at different writes. The second fires only for old2, so whatever
  // was already taken off old1 has to come back as well.
  each_failure_changes_nothing(
      {"BEFORE UPDATE OF advance_balance ON customers BEGIN SELECT RAISE(ABORT, 'no'); END",
       "BEFORE UPDATE OF balance_due ON bills WHEN OLD.id = 'old2' BEGIN SELECT RAISE(ABORT, 'no'); END",
       "BEFORE UPDATE OF dues_paid ON bills BEGIN SELECT RAISE(ABORT, 'no'); END",
       "BEFORE INSERT ON audit_log WHEN NEW.module = 'credit_payments' BEGIN SELECT RAISE(ABORT, 'no'); END"},
      "no", [&] { return save(data); });
  // With no trigger in the way the same data saves, which shows that the failures above were the
  // triggers' doing.
  ASSERT_TRUE(save(data).ok());
  EXPECT_DOUBLE_EQ(advance("c1"), 0);
  EXPECT_DOUBLE_EQ(balance("old1") + balance("old2"), 0);
}

}  // namespace
