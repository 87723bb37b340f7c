// The customer-finance commands: girvi repayments, scheme instalments and redemption, and credit
// collections. Each lands its money exactly once, in one transaction with its audit row, and
// changes nothing when it refuses.
#include <gtest/gtest.h>

#include <regex>

#include "auth/default_roles.hpp"
#include "bills_payment_support.hpp"
#include "finance/messages.hpp"
#include "finance/values.hpp"

using namespace orv;
using ipc::Json;
namespace m = finance::msg;

namespace {

class Finance : public test::BillPaymentTest {
 protected:
  // `cashier` (usr_cash) holds the cashier role as start-up adds it.
  std::string manager;  // the manager role as start-up adds it
  std::string nobody;   // a role that grants nothing

  void SetUp() override {
    BillPaymentTest::SetUp();
    app->db.with([](db::Connection& c) { auth::ensure_default_roles(c); });
    exec("INSERT INTO roles (id, name, permissions) VALUES ('none', 'None', '{}')");
    manager = session_with_role("manager");
    nobody = session_with_role("none");
    add_customer("c1");
  }

  // ---- girvi
  void add_loan(const std::string& id, double amount, const std::string& payments = "[]",
                const std::string& status = "active") {
    exec(
        "INSERT INTO girvi (id, receipt_number, customer_id, items, valuation, loan_amount, interest_type, "
        "interest_rate, interest_frequency, pledge_date, due_date, status, payments, transfer_details, notes, "
        "created_at) VALUES (?1, 'R-' || ?1, 'c1', '2 bangles', ?2, ?2, 'simple', 2.0, 'monthly', '2026-01-01', '', "
        "?3, ?4, '', '', '2026-01-01T10:00:00')",
        {id, amount, status, payments});
  }
  ipc::Result girvi_pay(const std::string& token, const std::string& loan, Json extra) {
    Json args = {{"token", token}, {"loanId", loan}, {"notes", "GPay ref 77"}};
    args.update(extra);
    return call("secure_girvi_payment", args);
  }
  static Json pay_parts(double amount, const char* type, double interest, double principal) {
    return {{"amount", amount}, {"type", type}, {"interestCovered", interest}, {"principalCovered", principal}};
  }
  Json loan_payments(const std::string& id) {
    return Json::parse(value("SELECT payments FROM girvi WHERE id = ?", {id}).get<std::string>());
  }
  std::string loan_status(const std::string& id) {
    return value("SELECT status FROM girvi WHERE id = ?", {id}).get<std::string>();
  }

  // ---- schemes
  void add_scheme(const std::string& id, std::int64_t months, double monthly,
                  const std::string& benefit = "free_installment") {
    exec(
        "INSERT INTO schemes (id, name, duration_months, monthly_amount, benefit_type, benefit_value, is_active, "
        "created_at) VALUES (?1, 'Swarna Nidhi ' || ?1, ?2, ?3, ?4, '1', 1, '2026-01-01T10:00:00')",
        {id, months, monthly, benefit});
  }
  // An enrolment with `paid` instalments of `monthly` already in.
  void add_enrollment(const std::string& id, const std::string& scheme, int paid, double monthly,
                      const std::string& status = "active", std::optional<std::string> list = std::nullopt) {
    Json entries = Json::array();
    for (int i = 1; i <= paid; ++i) {
      entries.push_back({{"month", i}, {"date", "2025-01-05 10:00:00"}, {"amount", monthly},
                         {"payment_mode", "cash"}, {"notes", ""}});
    }
    exec(
        "INSERT INTO scheme_enrollments (id, scheme_id, customer_id, start_date, installments, status, created_at) "
        "VALUES (?1, ?2, 'c1', '2025-01-01', ?3, ?4, '2025-01-01T10:00:00')",
        {id, scheme, list.value_or(entries.dump()), status});
  }
  ipc::Result instalment(const std::string& token, const std::string& id, Json month, Json mode = "upi") {
    return call("secure_scheme_instalment",
                {{"token", token}, {"enrollmentId", id}, {"month", month}, {"paymentMode", mode}, {"notes", "ref 9"}});
  }
  ipc::Result redeem(const std::string& token, const std::string& id) {
    return call("secure_redeem_scheme", {{"token", token}, {"enrollmentId", id}});
  }
  std::string enrollment_status(const std::string& id) {
    return value("SELECT status FROM scheme_enrollments WHERE id = ?", {id}).get<std::string>();
  }
  std::size_t instalments_in(const std::string& id) {
    return Json::parse(value("SELECT installments FROM scheme_enrollments WHERE id = ?", {id}).get<std::string>())
        .size();
  }

  // ---- credit
  ipc::Result collect(const std::string& token, const std::string& customer, Json amount, Json extra = Json::object()) {
    Json args = {{"token", token},     {"customerId", customer}, {"amount", amount}, {"date", "2026-03-05"},
                 {"mode", "UPI"},      {"note", "part payment"}, {"accountNote", "khata 12"}};
    args.update(extra);
    return call("secure_collect_credit", args);
  }
  Json bill_payments(const std::string& id) {
    return Json::parse(value("SELECT payments FROM bills WHERE id = ?", {id}).get<std::string>());
  }

  Json audit_rows(const std::string& module) {
    return query(
        "SELECT user_id, action, record_ref, before_state, after_state FROM audit_log WHERE module = ? ORDER BY rowid",
        {module});
  }
};

// ------------------------------------------------------------------ girvi

TEST_F(Finance, AGirviPaymentIsAppendedAndAudited) {
  add_loan("grv_1", 10000);
  const auto r = girvi_pay(manager, "grv_1", pay_parts(300, "interest", 300, 0));
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(r.value()["loanId"], "grv_1");
  EXPECT_EQ(r.value()["status"], "active");
  EXPECT_EQ(r.value()["position"], 1);
  const Json entry = r.value()["entry"];
  EXPECT_TRUE(std::regex_match(entry["date"].get<std::string>(), std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d)")));
  EXPECT_EQ(entry["amount"], 300.0);
  EXPECT_EQ(entry["type"], "interest");
  EXPECT_EQ(entry["interest_covered"], 300.0);
  EXPECT_EQ(entry["principal_covered"], 0.0);
  EXPECT_EQ(entry["notes"], "GPay ref 77");
  EXPECT_EQ(loan_payments("grv_1"), Json::array({entry}));

  const Json audit = audit_rows("girvi");
  ASSERT_EQ(audit.size(), 1u);
  EXPECT_EQ(audit[0]["user_id"], "usr_manager");
  EXPECT_EQ(audit[0]["action"], "payment");
  EXPECT_EQ(audit[0]["record_ref"], "R-grv_1");
  EXPECT_EQ(audit[0]["before_state"], "{}");
  EXPECT_EQ(Json::parse(audit[0]["after_state"].get<std::string>()), entry);
}

TEST_F(Finance, TheLoanClosesWhenThePrincipalIsRepaid) {
  struct Case {
    const char* what;
    const char* stored;  // payments before
    Json payment;
    const char* status;
    int position;
  } cases[] = {
      {"part of the principal", "[]", pay_parts(5000, "both", 300, 4700), "active", 1},
      {"the whole principal with interest unpaid", "[]", pay_parts(10000, "principal", 0, 10000), "closed", 1},
      {"the rest after earlier repayments",
       R"([{"amount":4000,"type":"principal","interest_covered":0,"principal_covered":4000},
           {"amount":500,"type":"interest","interest_covered":500,"principal_covered":0}])",
       pay_parts(6200, "both", 200, 6000), "closed", 3},
      {"to the paisa", R"([{"amount":3333.33,"principal_covered":3333.33}])",
       pay_parts(6666.67, "principal", 0, 6666.67), "closed", 2},
  };
  int n = 0;
  for (const auto& c : cases) {
    const std::string id = "grv_c" + std::to_string(++n);
    add_loan(id, 10000, c.stored);
    const auto r = girvi_pay(manager, id, c.payment);
    ASSERT_TRUE(r.ok()) << c.what << ": " << r.error();
    EXPECT_EQ(r.value()["status"], c.status) << c.what;
    EXPECT_EQ(r.value()["position"], c.position) << c.what;
    EXPECT_EQ(loan_status(id), c.status) << c.what;
    EXPECT_EQ(loan_payments(id).size(), static_cast<std::size_t>(c.position)) << c.what;
  }
}

TEST_F(Finance, ARefusedGirviPaymentChangesNothing) {
  add_loan("grv_1", 250000, R"([{"amount":10000,"principal_covered":10000}])");
  add_loan("grv_shut", 1000, "[]", "closed");
  add_loan("grv_text", 1000, "not json");
  add_loan("grv_map", 1000, R"({"amount": 5})");
  struct Case {
    const char* what;
    const char* loan;
    Json args;
    std::string error;
  } cases[] = {
      {"no such loan", "grv_none", pay_parts(100, "interest", 100, 0), m::kLoanNotFound},
      {"a closed loan", "grv_shut", pay_parts(100, "interest", 100, 0), m::kLoanClosed},
      {"no amount", "grv_1", {{"type", "interest"}, {"interestCovered", 100}, {"principalCovered", 0}},
       m::kInvalidGirviAmount},
      {"amount 0", "grv_1", pay_parts(0, "interest", 0, 0), m::kInvalidGirviAmount},
      {"a negative amount", "grv_1", pay_parts(-50, "principal", 0, -50), m::kInvalidGirviAmount},
      {"an amount as text", "grv_1", {{"amount", "100"}, {"type", "interest"}, {"interestCovered", 100},
                                      {"principalCovered", 0}}, m::kInvalidGirviAmount},
      {"an unknown type", "grv_1", pay_parts(100, "fee", 100, 0), m::kPartsDoNotAddUp},
      {"no type", "grv_1", {{"amount", 100}, {"interestCovered", 100}, {"principalCovered", 0}}, m::kPartsDoNotAddUp},
      {"a negative part", "grv_1", pay_parts(100, "both", 150, -50), m::kPartsDoNotAddUp},
      {"parts short of the amount", "grv_1", pay_parts(100, "both", 60, 30), m::kPartsDoNotAddUp},
      {"parts a paisa over", "grv_1", pay_parts(100, "both", 60, 40.01), m::kPartsDoNotAddUp},
      {"a part missing", "grv_1", {{"amount", 100}, {"type", "interest"}, {"interestCovered", 100}},
       m::kPartsDoNotAddUp},
      {"principal above what is owed", "grv_1", pay_parts(240000.01, "principal", 0, 240000.01),
       "VALIDATION_ERROR: The principal part is more than the ₹2,40,000.00 still owed."},
      {"payments that are not JSON", "grv_text", pay_parts(100, "interest", 100, 0), m::kLoanPaymentsUnreadable},
      {"payments that are not a list", "grv_map", pay_parts(100, "interest", 100, 0), m::kLoanPaymentsUnreadable},
  };
  for (const auto& c : cases) {
    const auto before = snapshot();
    EXPECT_EQ(test::error_text(girvi_pay(manager, c.loan, c.args)), c.error) << c.what;
    EXPECT_EQ(snapshot(), before) << c.what;
  }
  EXPECT_TRUE(audit_rows("girvi").empty());
}

TEST_F(Finance, AGirviPaymentSentAgainWithItsRequestIdLandsOnce) {
  add_loan("grv_1", 10000);
  Json first = pay_parts(2000, "principal", 0, 2000);
  first["requestId"] = "6f1c2a9e-0000-4000-8000-000000000001";
  const auto a = girvi_pay(manager, "grv_1", first);
  ASSERT_TRUE(a.ok()) << a.error();
  const auto again = girvi_pay(manager, "grv_1", first);
  ASSERT_TRUE(again.ok()) << again.error();
  EXPECT_EQ(again.value(), a.value());
  EXPECT_EQ(loan_payments("grv_1").size(), 1u);
  EXPECT_EQ(loan_payments("grv_1")[0]["requestId"], first["requestId"]);

  // A new opening of the dialog is a new payment; its retry after it closed the loan is answered
  // as the first time, not refused as a payment on a closed loan.
  Json last = pay_parts(8000, "principal", 0, 8000);
  last["requestId"] = "6f1c2a9e-0000-4000-8000-000000000002";
  const auto closing = girvi_pay(manager, "grv_1", last);
  ASSERT_TRUE(closing.ok()) << closing.error();
  EXPECT_EQ(closing.value()["status"], "closed");
  EXPECT_EQ(closing.value()["position"], 2);
  const auto retry = girvi_pay(manager, "grv_1", last);
  ASSERT_TRUE(retry.ok()) << retry.error();
  EXPECT_EQ(retry.value(), closing.value());
  EXPECT_EQ(loan_payments("grv_1").size(), 2u);
  EXPECT_EQ(audit_rows("girvi").size(), 2u);

  // Without a request id each call is a payment of its own.
  add_loan("grv_2", 10000);
  ASSERT_TRUE(girvi_pay(manager, "grv_2", pay_parts(100, "interest", 100, 0)).ok());
  ASSERT_TRUE(girvi_pay(manager, "grv_2", pay_parts(100, "interest", 100, 0)).ok());
  EXPECT_EQ(loan_payments("grv_2").size(), 2u);
}

// ------------------------------------------------------------------ schemes

TEST_F(Finance, AnInstalmentIsAppendedAndTheSchemeMaturesAtItsDuration) {
  add_scheme("sch_1", 3, 5000);
  add_enrollment("s_en_1", "sch_1", 0, 5000);
  for (int month = 1; month <= 3; ++month) {
    const auto r = instalment(cashier, "s_en_1", month);
    ASSERT_TRUE(r.ok()) << month << ": " << r.error();
    EXPECT_EQ(r.value()["enrollmentId"], "s_en_1");
    EXPECT_EQ(r.value()["month"], month);
    EXPECT_EQ(r.value()["amount"], 5000.0);
    EXPECT_TRUE(std::regex_match(r.value()["date"].get<std::string>(),
                                 std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)")));
    EXPECT_EQ(r.value()["status"], month < 3 ? "active" : "mature") << month;
    EXPECT_EQ(enrollment_status("s_en_1"), month < 3 ? "active" : "mature") << month;
  }
  const Json stored =
      Json::parse(value("SELECT installments FROM scheme_enrollments WHERE id = 's_en_1'").get<std::string>());
  ASSERT_EQ(stored.size(), 3u);
  EXPECT_EQ(stored[2]["month"], 3);
  EXPECT_EQ(stored[2]["payment_mode"], "upi");
  EXPECT_EQ(stored[2]["notes"], "ref 9");
  EXPECT_EQ(stored[2]["amount"], 5000.0);

  const Json audit = audit_rows("schemes");
  ASSERT_EQ(audit.size(), 3u);
  EXPECT_EQ(audit[2]["action"], "instalment");
  EXPECT_EQ(audit[2]["record_ref"], "s_en_1");
  EXPECT_EQ(audit[2]["user_id"], "usr_cash");
  EXPECT_EQ(Json::parse(audit[2]["after_state"].get<std::string>()), stored[2]);

  // Matured, it takes no more.
  EXPECT_EQ(test::error_text(instalment(cashier, "s_en_1", 4)), "This enrollment is not collecting instalments (mature).");
}

TEST_F(Finance, AnInstalmentSentAgainForTheSameMonthLandsOnce) {
  add_scheme("sch_1", 11, 5000);
  add_enrollment("s_en_1", "sch_1", 4, 5000);
  ASSERT_TRUE(instalment(cashier, "s_en_1", 5).ok());
  const auto before = snapshot();
  EXPECT_EQ(test::error_text(instalment(cashier, "s_en_1", 5)), "Month 5 is already paid.");
  EXPECT_EQ(snapshot(), before);
  EXPECT_EQ(instalments_in("s_en_1"), 5u);
  EXPECT_EQ(audit_rows("schemes").size(), 1u);
}

TEST_F(Finance, ARefusedInstalmentChangesNothing) {
  add_scheme("sch_3", 3, 1000);
  add_enrollment("s_en_new", "sch_3", 1, 1000);
  add_enrollment("s_en_lost", "sch_gone", 0, 1000);
  add_enrollment("s_en_done", "sch_3", 3, 1000, "redeemed");
  add_enrollment("s_en_full", "sch_3", 3, 1000, "active");  // full, yet never marked mature
  add_enrollment("s_en_text", "sch_3", 0, 1000, "active", "not json");
  struct Case {
    const char* what;
    const char* id;
    Json month;
    Json mode;
    std::string error;
  } cases[] = {
      {"no such enrolment", "s_en_none", 1, "cash", m::kEnrollmentNotFound},
      {"its scheme removed", "s_en_lost", 1, "cash", m::kSchemeNotFound},
      {"a month already paid", "s_en_new", 1, "cash", "Month 1 is already paid."},
      {"a month skipped", "s_en_new", 3, "cash", "VALIDATION_ERROR: The next instalment is month 2."},
      {"month 0", "s_en_new", 0, "cash", "VALIDATION_ERROR: The next instalment is month 2."},
      {"no month", "s_en_new", nullptr, "cash", "VALIDATION_ERROR: The next instalment is month 2."},
      {"a month as text", "s_en_new", "2", "cash", "VALIDATION_ERROR: The next instalment is month 2."},
      {"a month with a fraction", "s_en_new", 2.5, "cash", "VALIDATION_ERROR: The next instalment is month 2."},
      {"an unknown mode", "s_en_new", 2, "cheque", m::kChooseSchemeMode},
      {"no mode", "s_en_new", 2, nullptr, m::kChooseSchemeMode},
      {"a redeemed enrolment", "s_en_done", 4, "cash", "This enrollment is not collecting instalments (redeemed)."},
      {"every month in", "s_en_full", 4, "cash", "All 3 instalments are already paid."},
      {"instalments that cannot be read", "s_en_text", 1, "cash", m::kInstalmentsUnreadable},
  };
  for (const auto& c : cases) {
    const auto before = snapshot();
    EXPECT_EQ(test::error_text(instalment(cashier, c.id, c.month, c.mode)), c.error) << c.what;
    EXPECT_EQ(snapshot(), before) << c.what;
  }
  EXPECT_TRUE(audit_rows("schemes").empty());
}

TEST_F(Finance, RedeemingCreditsTheSchemesValueToTheAdvance) {
  struct Case {
    const char* benefit;
    double paid, bonus, credited;
  } cases[] = {
      {"free_installment", 55000, 5000, 60000},
      {"discount_making_charge", 55000, 0, 55000},
      {"bonus_amount", 55000, 0, 55000},
  };
  int n = 0;
  for (const auto& c : cases) {
    const std::string scheme = "sch_" + std::to_string(++n), id = "s_en_" + std::to_string(n);
    add_scheme(scheme, 11, 5000, c.benefit);
    add_enrollment(id, scheme, 11, 5000, "mature");
    set_advance("c1", 1000);
    const auto r = redeem(manager, id);
    ASSERT_TRUE(r.ok()) << c.benefit << ": " << r.error();
    EXPECT_EQ(r.value(), Json({{"enrollmentId", id},
                               {"customerId", "c1"},
                               {"customerName", "Customer c1"},
                               {"scheme", "Swarna Nidhi " + scheme},
                               {"paid", c.paid},
                               {"bonus", c.bonus},
                               {"credited", c.credited},
                               {"benefit", c.benefit}}))
        << c.benefit;
    EXPECT_DOUBLE_EQ(advance("c1"), 1000 + c.credited) << c.benefit;
    EXPECT_EQ(enrollment_status(id), "redeemed") << c.benefit;
    const Json audit = audit_rows("schemes").back();
    EXPECT_EQ(audit["action"], "redeem_to_advance");
    EXPECT_EQ(audit["record_ref"], id);
    EXPECT_EQ(audit["before_state"], "{}");
    EXPECT_EQ(Json::parse(audit["after_state"].get<std::string>()),
              Json({{"customer_id", "c1"},
                    {"scheme", "Swarna Nidhi " + scheme},
                    {"paid", c.paid},
                    {"bonus", c.bonus},
                    {"credited", c.credited},
                    {"benefit", c.benefit}}));
  }
}

TEST_F(Finance, ASchemeIsRedeemedOnlyOnce) {
  add_scheme("sch_1", 11, 5000);
  add_enrollment("s_en_1", "sch_1", 11, 5000, "mature");
  ASSERT_TRUE(redeem(manager, "s_en_1").ok());
  const auto before = snapshot();
  EXPECT_EQ(test::error_text(redeem(manager, "s_en_1")), m::kAlreadyRedeemed);
  EXPECT_EQ(snapshot(), before);
  EXPECT_DOUBLE_EQ(advance("c1"), 60000);
  EXPECT_EQ(audit_rows("schemes").size(), 1u);
}

TEST_F(Finance, ARefusedRedemptionChangesNothing) {
  add_scheme("sch_1", 11, 5000);
  add_enrollment("s_en_active", "sch_1", 5, 5000, "active");
  add_enrollment("s_en_lost", "sch_gone", 11, 5000, "mature");
  add_enrollment("s_en_text", "sch_1", 0, 5000, "mature", "[{");
  add_enrollment("s_en_orphan", "sch_1", 11, 5000, "mature");
  exec("UPDATE scheme_enrollments SET customer_id = 'c_gone' WHERE id = 's_en_orphan'");
  struct Case {
    const char* id;
    const char* error;
  } cases[] = {
      {"s_en_none", m::kEnrollmentNotFound},
      {"s_en_active", m::kOnlyMatureRedeems},
      {"s_en_lost", m::kSchemeNotFound},
      {"s_en_text", m::kInstalmentsUnreadable},
      {"s_en_orphan", m::kSchemeCustomerNotFound},
  };
  for (const auto& c : cases) {
    const auto before = snapshot();
    EXPECT_EQ(test::error_text(redeem(manager, c.id)), c.error) << c.id;
    EXPECT_EQ(snapshot(), before) << c.id;
  }
}

TEST_F(Finance, ARedemptionThatFailsMidwayLeavesTheSchemeMature) {
  add_scheme("sch_1", 11, 5000);
  add_enrollment("s_en_1", "sch_1", 11, 5000, "mature");
  exec("CREATE TRIGGER boom BEFORE UPDATE OF advance_balance ON customers BEGIN SELECT RAISE(ABORT, 'boom'); END");
  const auto before = snapshot();
  EXPECT_EQ(test::error_text(redeem(manager, "s_en_1")), "boom");
  EXPECT_EQ(snapshot(), before);
  EXPECT_EQ(enrollment_status("s_en_1"), "mature");
  EXPECT_TRUE(audit_rows("schemes").empty());

  exec("DROP TRIGGER boom");
  ASSERT_TRUE(redeem(manager, "s_en_1").ok());
  EXPECT_DOUBLE_EQ(advance("c1"), 60000);
}

// ------------------------------------------------------------------ credit collections

TEST_F(Finance, ACollectionPaysTheOldestBillsFirst) {
  older_bill("b_old", "c1", "2026-01-05T10:00:00", 3000);
  older_bill("b_mid", "c1", "2026-02-01T10:00:00", 5000);
  older_bill("b_new", "c1", "2026-02-20T10:00:00", 2000);
  const auto r = collect(cashier, "c1", 4000);
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(r.value()["customerId"], "c1");
  EXPECT_EQ(r.value()["total"], 4000.0);
  EXPECT_EQ(r.value()["applied"],
            Json::parse(R"([{"billId":"b_old","bill":"OLD-b_old","amount":3000.0,"balanceDue":0.0},
                            {"billId":"b_mid","bill":"OLD-b_mid","amount":1000.0,"balanceDue":4000.0}])"));
  EXPECT_EQ(r.value()["outstanding"], 6000.0);
  EXPECT_DOUBLE_EQ(balance("b_old"), 0);
  EXPECT_DOUBLE_EQ(balance("b_mid"), 4000);
  EXPECT_DOUBLE_EQ(balance("b_new"), 2000);
  EXPECT_TRUE(bill_payments("b_new").empty());

  const Json entry = bill_payments("b_mid").at(0);
  EXPECT_EQ(entry["type"], "UPI");
  EXPECT_EQ(entry["amount"], 1000.0);
  EXPECT_EQ(entry["kind"], "collection");
  EXPECT_EQ(entry["note"], "part payment");
  EXPECT_EQ(entry["accNote"], "khata 12");
  // The chosen day with the time of day of the collection.
  EXPECT_TRUE(std::regex_match(entry["date"].get<std::string>(), std::regex(R"(2026-03-05T\d\d:\d\d:\d\d)")))
      << entry["date"];

  const Json audit = audit_rows("credit_payments");
  ASSERT_EQ(audit.size(), 1u);
  EXPECT_EQ(audit[0]["action"], "collect_payment");
  EXPECT_EQ(audit[0]["record_ref"], "c1");
  EXPECT_EQ(audit[0]["user_id"], "usr_cash");
  EXPECT_EQ(Json::parse(audit[0]["after_state"].get<std::string>()),
            Json::parse(R"({"customer":"Customer c1","mode":"UPI","total":4000.0,
                            "applied":[{"bill":"OLD-b_old","amount":3000.0},{"bill":"OLD-b_mid","amount":1000.0}],
                            "note":"part payment"})"));
}

TEST_F(Finance, ACollectionOfTheWholeOutstandingClearsEveryBillAndARupeeMoreIsRefused) {
  older_bill("b_old", "c1", "2026-01-05T10:00:00", 3000);
  older_bill("b_mid", "c1", "2026-02-01T10:00:00", 5000.5);
  const auto before = snapshot();
  EXPECT_EQ(test::error_text(collect(cashier, "c1", 8001.5)), m::kAboveOutstanding);
  EXPECT_EQ(test::error_text(collect(cashier, "c1", 8000.51)), m::kAboveOutstanding);
  EXPECT_EQ(snapshot(), before);

  const auto r = collect(cashier, "c1", 8000.5, {{"date", ""}});
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(r.value()["outstanding"], 0.0);
  EXPECT_DOUBLE_EQ(balance("b_old"), 0);
  EXPECT_DOUBLE_EQ(balance("b_mid"), 0);
  // No date chosen: stamped now.
  EXPECT_TRUE(std::regex_match(bill_payments("b_old").at(0)["date"].get<std::string>(),
                               std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d)")));
  EXPECT_EQ(test::error_text(collect(cashier, "c1", 1)), m::kAboveOutstanding);
}

TEST_F(Finance, ARefusedCollectionChangesNothing) {
  older_bill("b_old", "c1", "2026-01-05T10:00:00", 3000);
  struct Case {
    const char* what;
    const char* customer;
    Json amount;
    Json extra;
    const char* error;
  } cases[] = {
      {"no such customer", "c_none", 100, Json::object(), m::kCustomerNotFound},
      {"amount 0", "c1", 0, Json::object(), m::kInvalidCollectAmount},
      {"a negative amount", "c1", -10, Json::object(), m::kInvalidCollectAmount},
      {"less than a paisa", "c1", 0.004, Json::object(), m::kInvalidCollectAmount},
      {"an amount as text", "c1", "100", Json::object(), m::kInvalidCollectAmount},
      {"no amount", "c1", nullptr, Json::object(), m::kInvalidCollectAmount},
      {"above the outstanding", "c1", 3000.01, Json::object(), m::kAboveOutstanding},
      {"a mode in the wrong case", "c1", 100, {{"mode", "cash"}}, m::kChooseCollectMode},
      {"no mode", "c1", 100, {{"mode", nullptr}}, m::kChooseCollectMode},
      {"a date that does not exist", "c1", 100, {{"date", "2026-02-30"}}, m::kNotADate},
      {"a date as shown on screen", "c1", 100, {{"date", "05/03/2026"}}, m::kNotADate},
  };
  for (const auto& c : cases) {
    const auto before = snapshot();
    EXPECT_EQ(test::error_text(collect(cashier, c.customer, c.amount, c.extra)), c.error) << c.what;
    EXPECT_EQ(snapshot(), before) << c.what;
  }
  // A customer who owes nothing has nothing to collect.
  add_customer("c2");
  EXPECT_EQ(test::error_text(collect(cashier, "c2", 100)), m::kAboveOutstanding);
}

TEST_F(Finance, ACollectionReadsTheBalancesAsTheyAreNow) {
  older_bill("b_old", "c1", "2026-01-05T10:00:00", 3000);
  older_bill("b_mid", "c1", "2026-02-01T10:00:00", 5000);
  // The screen listed both; meanwhile the oldest was paid at the desk.
  exec(R"(UPDATE bills SET balance_due = 0, payments = '[{"type":"Cash","amount":3000}]' WHERE id = 'b_old')");
  EXPECT_EQ(test::error_text(collect(cashier, "c1", 8000)), m::kAboveOutstanding);
  const auto r = collect(cashier, "c1", 2000);
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(r.value()["applied"].size(), 1u);
  EXPECT_EQ(r.value()["applied"][0]["billId"], "b_mid");
  EXPECT_EQ(bill_payments("b_old"), Json::parse(R"([{"type":"Cash","amount":3000}])"));
  EXPECT_DOUBLE_EQ(balance("b_old"), 0);
  EXPECT_DOUBLE_EQ(balance("b_mid"), 3000);
}

TEST_F(Finance, ACollectionReachesOnlyBillsThatCountInSales) {
  older_bill("b_est", "c1", "2026-01-02T10:00:00", 1000);
  exec("UPDATE bills SET bill_type = 'Estimate' WHERE id = 'b_est'");
  older_bill("b_draft", "c1", "2026-01-01T10:00:00", 700, "draft");
  older_bill("b_void", "c1", "2026-01-01T10:00:00", 800, "cancelled");
  older_bill("b_pur", "c1", "2026-01-01T10:00:00", 900);
  exec("UPDATE bills SET bill_type = 'purchase' WHERE id = 'b_pur'");
  older_bill("b_sale", "c1", "2026-01-03T10:00:00", 2000);
  EXPECT_EQ(test::error_text(collect(cashier, "c1", 3000.01)), m::kAboveOutstanding);
  const auto r = collect(cashier, "c1", 3000);
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(r.value()["applied"].size(), 2u);
  EXPECT_EQ(r.value()["applied"][0]["billId"], "b_est");
  EXPECT_EQ(r.value()["applied"][1]["billId"], "b_sale");
  EXPECT_DOUBLE_EQ(balance("b_draft"), 700);
  EXPECT_DOUBLE_EQ(balance("b_void"), 800);
  EXPECT_DOUBLE_EQ(balance("b_pur"), 900);
}

// An edit at the desk sends the bill's own payments only; what was collected on it since stays.
TEST_F(Finance, EditingASavedBillKeepsWhatWasCollectedOnIt) {
  ASSERT_TRUE(save(sale("b1", "1301", 10000, "c1", Json::array({pay("Cash", 2000)}))).ok());
  ASSERT_DOUBLE_EQ(balance("b1"), 8000);
  const auto r = collect(cashier, "c1", 5000);
  ASSERT_TRUE(r.ok()) << r.error();
  ASSERT_DOUBLE_EQ(balance("b1"), 3000);

  const auto edited = save(sale("b1", "1301", 10500, "c1", Json::array({pay("Cash", 2000)}),
                                {{"isUpdate", true}, {"balanceDue", 8500}}));
  ASSERT_TRUE(edited.ok()) << edited.error();
  const Json stored = bill_payments("b1");
  ASSERT_EQ(stored.size(), 2u) << stored.dump();
  EXPECT_EQ(stored[0]["amount"], 2000.0);
  EXPECT_EQ(stored[1]["kind"], "collection");
  EXPECT_EQ(stored[1]["amount"], 5000.0);
  EXPECT_EQ(stored[1]["note"], "part payment");
  // ₹10,500 less ₹2,000 paid on it and ₹5,000 collected.
  EXPECT_DOUBLE_EQ(balance("b1"), 3500);
}

// ------------------------------------------------------------------ permissions

TEST_F(Finance, EachRoleMayDoWhatItsMapGrants) {
  add_loan("grv_1", 10000);
  add_scheme("sch_1", 11, 5000);
  older_bill("b_old", "c1", "2026-01-05T10:00:00", 3000);
  struct Who {
    const char* what;
    std::string token;
    std::set<std::string> may;
  } callers[] = {
      {"super admin", admin, {"girvi payment", "instalment", "redemption", "collection"}},
      {"manager", manager, {"girvi payment", "instalment", "redemption", "collection"}},
      {"cashier", cashier, {"instalment", "collection"}},
      {"a role granting nothing", nobody, {}},
      {"an unknown session", "tok-unknown", {}},
  };
  // Each caller gets enrolments of their own to act on.
  for (std::size_t i = 0; i < std::size(callers); ++i) {
    add_enrollment("s_en_i" + std::to_string(i), "sch_1", 0, 5000);
    add_enrollment("s_en_r" + std::to_string(i), "sch_1", 11, 5000, "mature");
  }
  struct Call {
    const char* name;
    std::function<ipc::Result(const std::string&, std::size_t)> run;
    const char* denial;
  } calls[] = {
      {"girvi payment",
       [&](const std::string& t, std::size_t) { return girvi_pay(t, "grv_1", pay_parts(10, "interest", 10, 0)); },
       m::kDenyGirviPayment},
      {"instalment", [&](const std::string& t, std::size_t i) { return instalment(t, "s_en_i" + std::to_string(i), 1); },
       m::kDenyInstalment},
      {"redemption", [&](const std::string& t, std::size_t i) { return redeem(t, "s_en_r" + std::to_string(i)); },
       m::kDenyRedeem},
      {"collection", [&](const std::string& t, std::size_t) { return collect(t, "c1", 10); }, m::kDenyCollect},
  };
  for (std::size_t i = 0; i < std::size(callers); ++i) {
    const auto& who = callers[i];
    for (const auto& c : calls) {
      const bool may = who.may.count(c.name) > 0;
      const auto before = snapshot();
      const auto r = c.run(who.token, i);
      if (may) {
        EXPECT_TRUE(r.ok()) << who.what << " " << c.name << ": " << r.error();
      } else {
        const std::string refusal = who.token == "tok-unknown" ? m::kInvalidSession : c.denial;
        EXPECT_EQ(test::error_text(r), refusal) << who.what << " " << c.name;
        EXPECT_EQ(snapshot(), before) << who.what << " " << c.name;
      }
    }
  }
}

// ------------------------------------------------------------------ helpers

TEST(FinanceValues, RupeesAreGroupedTheIndianWay) {
  struct Case {
    double rupees;
    const char* text;
  } cases[] = {
      {0, "0.00"},          {5, "5.00"},           {999.999, "1,000.00"},  {1000, "1,000.00"},
      {99999.5, "99,999.50"}, {100000, "1,00,000.00"}, {1234567.891, "12,34,567.89"}, {123456789, "12,34,56,789.00"},
  };
  for (const auto& c : cases) EXPECT_EQ(finance::indian_rupees(c.rupees), c.text) << c.rupees;
}

TEST(FinanceValues, OnlyRealCalendarDatesAreDates) {
  for (const char* good : {"2026-03-05", "2024-02-29", "2000-02-29", "2026-12-31"}) {
    EXPECT_TRUE(finance::is_iso_date(good)) << good;
  }
  for (const char* bad : {"2026-02-29", "1900-02-29", "2026-13-01", "2026-00-10", "2026-04-31", "2026-3-5",
                          "05/03/2026", "2026-03-05T10:00:00", "", "abcd-ef-gh"}) {
    EXPECT_FALSE(finance::is_iso_date(bad)) << bad;
  }
}

}  // namespace
