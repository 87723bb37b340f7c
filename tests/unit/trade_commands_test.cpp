// The purchase, vendor payment, karigar receipt and repair stage commands. Each computes its own
// figures (to the paisa and the milligram), lands in one transaction with its audit row, and
// changes nothing when it refuses.
#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <set>

#include "auth/default_roles.hpp"
#include "bills_support.hpp"
#include "trade/messages.hpp"
#include "trade/values.hpp"

using namespace orv;
using ipc::Json;
namespace m = trade::msg;

namespace {

const std::regex kDateTime(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)");
const std::regex kTimestamp(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d)");

class Trade : public test::BillTest {
 protected:
  // `cashier` (usr_cash) holds the cashier role as start-up adds it.
  std::string manager;  // the manager role as start-up adds it
  std::string nobody;   // a role that grants nothing

  void SetUp() override {
    BillTest::SetUp();
    app->db.with([](db::Connection& c) { auth::ensure_default_roles(c); });
    exec("INSERT INTO roles (id, name, permissions) VALUES ('none', 'None', '{}')");
    manager = session_with_role("manager");
    nobody = session_with_role("none");
    add_vendor("ven_1");
    add_vendor("ven_2");
  }

  // ---- purchases
  void add_vendor(const std::string& id) {
    exec("INSERT INTO vendors (id, name, phone, gstin, address, bank_details, created_at) "
         "VALUES (?1, 'Vendor ' || ?1, '9800000001', '', '', '', '2026-01-01T10:00:00')",
         {id});
  }
  // The edge-case bill: 10 g at 6,000 and, without weight, 3 at 1,500.
  static Json purchase(const std::string& vendor, const std::string& invoice, Json extra = Json::object()) {
    Json bill = {{"vendorId", vendor},
                 {"date", "2026-03-05"},
                 {"invoiceNumber", invoice},
                 {"items", Json::array({{{"description", "22K Gold Bangles"}, {"quantity", 1}, {"weight", 10},
                                         {"rate", 6000}},
                                        {{"description", "Silver coins"}, {"quantity", 3}, {"weight", 0},
                                         {"rate", 1500}}})},
                 {"notes", "Courier"},
                 {"initialPayment", {{"amount", 10000}, {"mode", "cash"}}}};
    bill.update(extra);
    return bill;
  }
  ipc::Result save_purchase(const std::string& token, const Json& bill) {
    return call("secure_save_purchase_bill", {{"token", token}, {"bill", bill}});
  }
  // A purchase bill stored as the screen once left it.
  void stored_purchase(const std::string& id, double total, double balance, const std::string& payments = "[]") {
    exec("INSERT INTO bills (id, bill_number, vendor_bill_number, bill_type, vendor_id, date, items, total, payments, "
         "balance_due, created_at, updated_at) VALUES (?1, 'PUR-' || ?1, 'V-' || ?1, 'purchase', 'ven_1', "
         "'2026-01-05', '[]', ?2, ?3, ?4, '2026-01-05T10:00:00', '2026-01-05T10:00:00')",
         {id, total, payments, balance});
  }
  ipc::Result pay_vendor(const std::string& token, const std::string& bill, Json amount, Json mode = "upi") {
    return call("secure_vendor_payment",
                {{"token", token}, {"billId", bill}, {"amount", amount}, {"mode", mode}, {"notes", "UTR 4471"}});
  }
  Json bill_row(const std::string& id) { return query("SELECT * FROM bills WHERE id = ?", {id}).at(0); }

  // ---- karigars
  void add_job(const std::string& id, double issued, const std::string& status = "pending") {
    exec("INSERT INTO karigar_jobs (id, karigar_id, customer_id, description, metal_issued_weight, "
         "metal_issued_purity, issued_date, expected_return, status, created_at) VALUES (?1, 'krg_1', '', "
         "'5x Gold Bangles', ?2, '22K', '2026-03-01 10:00:00', '2026-03-04', ?3, '2026-03-01T10:00:00')",
         {id, issued, status});
  }
  ipc::Result receive(const std::string& token, const std::string& job, Json received, Json labour = 1200) {
    return call("secure_receive_karigar_job",
                {{"token", token}, {"jobId", job}, {"receivedWeight", received}, {"labourCharge", labour}});
  }

  // ---- repairs
  void add_repair(const std::string& id, const std::string& status = "received") {
    exec("INSERT INTO repairs (id, receipt_number, customer_id, karigar_id, item_description, issue_description, "
         "received_date, expected_date, estimated_cost, status, notes, created_at) VALUES (?1, 'REP-' || ?1, 'c1', "
         "'', 'Gold chain', 'Broken link', '2026-03-01', '2026-03-04', 500, ?2, '', '2026-03-01T10:00:00')",
         {id, status});
  }
  ipc::Result move_repair(const std::string& token, const std::string& id, Json status, Json cost = nullptr) {
    Json args = {{"token", token}, {"repairId", id}, {"status", status}};
    if (!cost.is_null()) args["actualCost"] = cost;
    return call("secure_update_repair_status", args);
  }

  Json audit_rows(const std::string& module) {
    return query(
        "SELECT user_id, action, record_ref, before_state, after_state FROM audit_log WHERE module = ? ORDER BY rowid",
        {module});
  }
};

// ------------------------------------------------------------------ purchase bills

TEST_F(Trade, APurchaseBillIsPricedByTheBackEndAndStoredWithItsFirstPayment) {
  // The screen's own amounts, were it to send any, are not what is stored.
  Json bill = purchase("ven_1", "  INV-1001 ");
  bill["items"][0]["amount"] = 1;
  const auto r = save_purchase(manager, bill);
  ASSERT_TRUE(r.ok()) << r.error();
  const Json a = r.value();
  const std::string id = a["id"];
  EXPECT_TRUE(std::regex_match(id, std::regex(R"(pb_\d{13})"))) << id;
  EXPECT_EQ(a["billNumber"], "PUR-" + id);
  // 60,000 for the weighed line and 4,500 for the counted one; GST 1.5 % + 1.5 %.
  EXPECT_EQ(a["subtotal"], 64500.0);
  EXPECT_EQ(a["cgst"], 967.5);
  EXPECT_EQ(a["sgst"], 967.5);
  EXPECT_EQ(a["total"], 66435.0);
  EXPECT_EQ(a["balanceDue"], 56435.0);

  const Json row = bill_row(id);
  EXPECT_EQ(row["bill_number"], "PUR-" + id);
  EXPECT_EQ(row["vendor_bill_number"], "INV-1001");
  EXPECT_EQ(row["bill_type"], "purchase");
  EXPECT_EQ(row["vendor_id"], "ven_1");
  EXPECT_EQ(row["date"], "2026-03-05");
  EXPECT_EQ(row["subtotal"], 64500.0);
  EXPECT_EQ(row["discount_amount"], 0.0);
  EXPECT_EQ(row["cgst"], 967.5);
  EXPECT_EQ(row["sgst"], 967.5);
  EXPECT_EQ(row["igst"], 0.0);
  EXPECT_EQ(row["total"], 66435.0);
  EXPECT_EQ(row["balance_due"], 56435.0);
  EXPECT_EQ(row["notes"], "Courier");
  EXPECT_TRUE(std::regex_match(row["created_at"].get<std::string>(), kTimestamp));
  EXPECT_EQ(row["created_at"], row["updated_at"]);
  EXPECT_EQ(Json::parse(row["items"].get<std::string>()), Json::parse(R"([
      {"description": "22K Gold Bangles", "quantity": 1, "weight": 10.0, "rate": 6000.0, "amount": 60000.0},
      {"description": "Silver coins", "quantity": 3, "weight": 0.0, "rate": 1500.0, "amount": 4500.0}])"));
  const Json first = {{"date", "2026-03-05"}, {"amount", 10000.0}, {"mode", "cash"}, {"notes", "Initial Payment"}};
  EXPECT_EQ(Json::parse(row["payments"].get<std::string>()), Json::array({first}));

  const Json audit = audit_rows("purchases");
  ASSERT_EQ(audit.size(), 1u);
  EXPECT_EQ(audit[0]["user_id"], "usr_manager");
  EXPECT_EQ(audit[0]["action"], "create");
  EXPECT_EQ(audit[0]["record_ref"], "PUR-" + id);
  EXPECT_EQ(audit[0]["before_state"], "{}");
  EXPECT_EQ(Json::parse(audit[0]["after_state"].get<std::string>())["total"], 66435.0);
}

TEST_F(Trade, LinesAndPaymentsAreCountedToThePaisaAndTheMilligram) {
  struct Case {
    const char* what;
    Json items;
    Json payment;
    double subtotal, gst_half, total, balance;
    std::size_t payments;
  } cases[] = {
      {"GST of a quarter rupee: 965.25 each on 64,350",
       Json::array({{{"description", "Chain"}, {"weight", 10}, {"rate", 6000}},
                    {{"description", "Coins"}, {"quantity", 3}, {"rate", 1450}}}),
       nullptr, 64350, 965.25, 66280.5, 66280.5, 0},
      {"half a paisa of GST rounds up", Json::array({{{"description", "Pin"}, {"rate", 1}}}), nullptr, 1, 0.02, 1.04,
       1.04, 0},
      {"the largest line allowed, counted exactly",
       Json::array({{{"description", "Bullion"}, {"weight", 1000000}, {"rate", 10000000}}}), nullptr, 1e13, 1.5e11,
       1.03e13, 1.03e13, 0},
      {"nothing paid now", Json::array({{{"description", "Chain"}, {"weight", 10}, {"rate", 6000}}}),
       {{"amount", 0}, {"mode", "bank_transfer"}}, 60000, 900, 61800, 61800, 0},
      {"no payment sent, quantity 1 by default", Json::array({{{"description", "Ring"}, {"rate", 2500.5}}}),
       nullptr, 2500.5, 37.51, 2575.52, 2575.52, 0},
      {"the whole total paid now", Json::array({{{"description", "Chain"}, {"weight", 10}, {"rate", 6000}}}),
       {{"amount", 61800}, {"mode", "upi"}}, 60000, 900, 61800, 0, 1},
      {"a weight beyond the milligram is rounded first",
       Json::array({{{"description", "Bar"}, {"weight", 1.0004}, {"rate", 7000}}}), nullptr, 7000, 105, 7210, 7210,
       0},
      {"a weight to the milligram", Json::array({{{"description", "Bar"}, {"weight", 12.345}, {"rate", 6543.21}}}),
       {{"amount", 0.01}, {"mode", "cheque"}}, 80775.93, 1211.64, 83199.21, 83199.2, 1},
  };
  int n = 0;
  for (const auto& c : cases) {
    Json bill = purchase("ven_1", "INV-T" + std::to_string(++n), {{"items", c.items}, {"initialPayment", c.payment}});
    const auto r = save_purchase(manager, bill);
    ASSERT_TRUE(r.ok()) << c.what << ": " << r.error();
    EXPECT_DOUBLE_EQ(r.value()["subtotal"].get<double>(), c.subtotal) << c.what;
    EXPECT_DOUBLE_EQ(r.value()["cgst"].get<double>(), c.gst_half) << c.what;
    EXPECT_DOUBLE_EQ(r.value()["sgst"].get<double>(), c.gst_half) << c.what;
    EXPECT_DOUBLE_EQ(r.value()["total"].get<double>(), c.total) << c.what;
    EXPECT_DOUBLE_EQ(r.value()["balanceDue"].get<double>(), c.balance) << c.what;
    const Json row = bill_row(r.value()["id"]);
    EXPECT_EQ(Json::parse(row["payments"].get<std::string>()).size(), c.payments) << c.what;
  }
  // Bills saved one after another in the same millisecond still get ids of their own.
  EXPECT_EQ(value("SELECT COUNT(DISTINCT id) FROM bills WHERE bill_type = 'purchase'"), std::size(cases));
}

TEST_F(Trade, AVendorInvoiceNumberIsEnteredOncePerVendor) {
  ASSERT_TRUE(save_purchase(manager, purchase("ven_1", "INV-77")).ok());
  const auto before = snapshot();
  EXPECT_EQ(test::error_text(save_purchase(manager, purchase("ven_1", "INV-77"))),
            "Invoice INV-77 from this vendor is already entered.");
  EXPECT_EQ(test::error_text(save_purchase(manager, purchase("ven_1", " INV-77  "))),
            "Invoice INV-77 from this vendor is already entered.");
  EXPECT_EQ(snapshot(), before);
  const auto other = save_purchase(manager, purchase("ven_2", "INV-77"));
  ASSERT_TRUE(other.ok()) << other.error();
  EXPECT_EQ(value("SELECT COUNT(*) FROM bills WHERE vendor_bill_number = 'INV-77'"), 2);
}

TEST_F(Trade, ARefusedPurchaseBillChangesNothing) {
  ASSERT_TRUE(save_purchase(manager, purchase("ven_1", "INV-1")).ok());
  const auto line = [](Json extra) {
    Json l = {{"description", "Chain"}, {"quantity", 1}, {"weight", 10}, {"rate", 6000}};
    l.update(extra);
    return Json::array({l});
  };
  Json many = Json::array();
  for (int i = 0; i < 501; ++i) many.push_back({{"description", "Coin"}, {"rate", 1}});
  struct Case {
    const char* what;
    Json bill;
    std::string error;
  } cases[] = {
      {"no vendor", purchase("", "INV-2"), m::kSelectVendor},
      {"an unknown vendor", purchase("ven_gone", "INV-2"), m::kSelectVendor},
      {"no items", purchase("ven_1", "INV-2", {{"items", Json::array()}}), m::kNoItems},
      {"items not a list", purchase("ven_1", "INV-2", {{"items", "[]"}}), m::kNoItems},
      {"too many items", purchase("ven_1", "INV-2", {{"items", many}}),
       "VALIDATION_ERROR: A purchase bill can have at most 500 items."},
      {"a blank description", purchase("ven_1", "INV-2", {{"items", line({{"description", "   "}})}}),
       m::kItemNeedsDescription},
      {"a line that is not a record", purchase("ven_1", "INV-2", {{"items", Json::array({"Chain"})}}),
       m::kItemNeedsDescription},
      {"a blank invoice number", purchase("ven_1", "  "), m::kNeedInvoiceNumber},
      {"the vendor's invoice again", purchase("ven_1", "INV-1"), "Invoice INV-1 from this vendor is already entered."},
      {"no date", purchase("ven_1", "INV-2", {{"date", ""}}), m::kNeedInvoiceDate},
      {"a date that is not one", purchase("ven_1", "INV-2", {{"date", "2026-02-30"}}), m::kNeedInvoiceDate},
      {"a negative quantity", purchase("ven_1", "INV-2", {{"items", line({{"quantity", -1}})}}),
       "VALIDATION_ERROR: Quantity must be a number of 0 or more."},
      {"a weight as text", purchase("ven_1", "INV-2", {{"items", line({{"weight", "10"}})}}),
       "VALIDATION_ERROR: Weight (g) must be a number of 0 or more."},
      {"a negative rate", purchase("ven_1", "INV-2", {{"items", line({{"rate", -6000}})}}),
       "VALIDATION_ERROR: Rate must be a number of 0 or more."},
      {"a quantity beyond reason", purchase("ven_1", "INV-2", {{"items", line({{"quantity", 100001}})}}),
       "VALIDATION_ERROR: Quantity must be at most 1,00,000."},
      {"a weight beyond reason", purchase("ven_1", "INV-2", {{"items", line({{"weight", 1000000.001}})}}),
       "VALIDATION_ERROR: Weight (g) must be at most 10,00,000."},
      {"a rate beyond reason", purchase("ven_1", "INV-2", {{"items", line({{"rate", 10000000.5}})}}),
       "VALIDATION_ERROR: Rate must be at most 1,00,00,000."},
      {"a negative payment", purchase("ven_1", "INV-2", {{"initialPayment", {{"amount", -5}, {"mode", "cash"}}}}),
       "VALIDATION_ERROR: Amount paid now must be a number of 0 or more."},
      {"a payment as text", purchase("ven_1", "INV-2", {{"initialPayment", {{"amount", "500"}, {"mode", "cash"}}}}),
       "VALIDATION_ERROR: Amount paid now must be a number of 0 or more."},
      {"a payment a paisa above the total",
       purchase("ven_1", "INV-2", {{"initialPayment", {{"amount", 66435.01}, {"mode", "cash"}}}}),
       m::kPaymentAboveTotal},
      {"an unknown mode", purchase("ven_1", "INV-2", {{"initialPayment", {{"amount", 100}, {"mode", "card"}}}}),
       m::kChoosePaymentMode},
      {"no mode", purchase("ven_1", "INV-2", {{"initialPayment", {{"amount", 100}}}}), m::kChoosePaymentMode},
  };
  const auto before = snapshot();
  for (const auto& c : cases) {
    EXPECT_EQ(test::error_text(save_purchase(manager, c.bill)), c.error) << c.what;
    EXPECT_EQ(snapshot(), before) << c.what;
  }
  EXPECT_EQ(audit_rows("purchases").size(), 1u);
}

// ------------------------------------------------------------------ vendor payments

TEST_F(Trade, AVendorPaymentIsAppendedAndTakenOffTheBalance) {
  const auto saved = save_purchase(manager, purchase("ven_1", "INV-1"));
  ASSERT_TRUE(saved.ok()) << saved.error();
  const std::string id = saved.value()["id"];
  exec("UPDATE bills SET updated_at = '2026-03-05T10:00:00' WHERE id = ?1", {id});

  const auto r = pay_vendor(manager, id, 280.5);
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(r.value()["billId"], id);
  EXPECT_EQ(r.value()["balanceDue"], 56154.5);
  const Json entry = r.value()["payment"];
  EXPECT_TRUE(std::regex_match(entry["date"].get<std::string>(), kDateTime)) << entry;
  EXPECT_EQ(entry["amount"], 280.5);
  EXPECT_EQ(entry["mode"], "upi");
  EXPECT_EQ(entry["notes"], "UTR 4471");

  const Json row = bill_row(id);
  EXPECT_EQ(row["balance_due"], 56154.5);
  const Json payments = Json::parse(row["payments"].get<std::string>());
  ASSERT_EQ(payments.size(), 2u);
  EXPECT_EQ(payments[0]["notes"], "Initial Payment");
  EXPECT_EQ(payments[1], entry);
  EXPECT_NE(row["updated_at"], "2026-03-05T10:00:00");

  const Json audit = audit_rows("purchases");
  ASSERT_EQ(audit.size(), 2u);
  EXPECT_EQ(audit[1]["action"], "payment");
  EXPECT_EQ(audit[1]["record_ref"], "PUR-" + id);
  EXPECT_EQ(Json::parse(audit[1]["after_state"].get<std::string>()), entry);
}

TEST_F(Trade, PayingExactlyTheBalanceLeavesNothingAndAPaisaMoreIsRefused) {
  stored_purchase("pb_1", 1000, 999.99);
  stored_purchase("pb_2", 1000, 999.99);
  EXPECT_EQ(test::error_text(pay_vendor(manager, "pb_1", 1000)), "VALIDATION_ERROR: Please enter a valid amount (Max: ₹999.99)");
  const auto full = pay_vendor(manager, "pb_2", 999.99);
  ASSERT_TRUE(full.ok()) << full.error();
  EXPECT_EQ(full.value()["balanceDue"], 0.0);
  EXPECT_EQ(bill_row("pb_2")["balance_due"], 0.0);

  // The same payment sent again (its answer lost) would pay the bill twice: refused.
  const auto before = snapshot();
  EXPECT_EQ(test::error_text(pay_vendor(manager, "pb_2", 999.99)), "VALIDATION_ERROR: Please enter a valid amount (Max: ₹0.00)");
  EXPECT_EQ(snapshot(), before);

  // A part payment sent twice lands once the balance allows it, never beyond.
  stored_purchase("pb_3", 150000, 150000);
  ASSERT_TRUE(pay_vendor(manager, "pb_3", 100000).ok());
  EXPECT_EQ(test::error_text(pay_vendor(manager, "pb_3", 100000)), "VALIDATION_ERROR: Please enter a valid amount (Max: ₹50,000.00)");
  EXPECT_EQ(bill_row("pb_3")["balance_due"], 50000.0);
}

TEST_F(Trade, ARefusedVendorPaymentChangesNothing) {
  stored_purchase("pb_1", 250000, 125000.5);
  stored_purchase("pb_text", 1000, 1000, "not json");
  stored_purchase("pb_map", 1000, 1000, R"({"amount": 5})");
  stored_purchase("pb_over", 1000, -50);  // an old bill paid beyond its total
  exec("INSERT INTO bills (id, bill_number, bill_type, date, items, total, balance_due) "
       "VALUES ('b_sale', '101', 'GST Invoice', '2026-01-05', '[]', 5000, 5000)");
  const std::string max = "VALIDATION_ERROR: Please enter a valid amount (Max: ₹1,25,000.50)";
  struct Case {
    const char* what;
    const char* bill;
    Json amount;
    Json mode;
    std::string error;
  } cases[] = {
      {"no such bill", "pb_none", 100, "cash", m::kPurchaseBillNotFound},
      {"a sale bill", "b_sale", 100, "cash", m::kPurchaseBillNotFound},
      {"amount 0", "pb_1", 0, "cash", max},
      {"a negative amount", "pb_1", -10, "cash", max},
      {"an amount as text", "pb_1", "100", "cash", max},
      {"no amount", "pb_1", nullptr, "cash", max},
      {"a paisa above the balance", "pb_1", 125000.51, "cash", max},
      {"an unknown mode", "pb_1", 100, "card", m::kChoosePaymentMode},
      {"no mode", "pb_1", 100, nullptr, m::kChoosePaymentMode},
      {"payments that are not JSON", "pb_text", 100, "cash", m::kBillPaymentsUnreadable},
      {"payments that are not a list", "pb_map", 100, "cash", m::kBillPaymentsUnreadable},
      {"a bill already overpaid", "pb_over", 1, "cash", "VALIDATION_ERROR: Please enter a valid amount (Max: ₹0.00)"},
  };
  const auto before = snapshot();
  for (const auto& c : cases) {
    EXPECT_EQ(test::error_text(pay_vendor(manager, c.bill, c.amount, c.mode)), c.error) << c.what;
    EXPECT_EQ(snapshot(), before) << c.what;
  }
  EXPECT_TRUE(audit_rows("purchases").empty());
}

// ------------------------------------------------------------------ karigar jobs

TEST_F(Trade, ReceivingAJobRecordsTheWastageToTheMilligram) {
  struct Case {
    double issued;
    Json received;
    Json labour;
    double wastage;
    double stored_labour;
  } cases[] = {
      {50.0, 48.75, 1200, 1.25, 1200},
      {50.0, 50.0, 0, 0.0, 0},
      {10.1, 10.0, 350.505, 0.1, 350.51},  // 10.1 − 10.0 is not 0.1 in binary; in milligrams it is
      {20.0, 19.9996, nullptr, 0.0, 0},    // received rounds to 20.000; no labour counts as 0
      {5.0, 0, 99.99, 5.0, 99.99},         // nothing came back
  };
  int n = 0;
  for (const auto& c : cases) {
    const std::string id = "kjob_" + std::to_string(++n);
    add_job(id, c.issued);
    const auto r = receive(manager, id, c.received, c.labour);
    ASSERT_TRUE(r.ok()) << id << ": " << r.error();
    EXPECT_EQ(r.value(), (Json{{"jobId", id}, {"wastage", c.wastage}, {"status", "completed"}})) << id;
    const Json row = query("SELECT received_weight, wastage, labour_charge, status FROM karigar_jobs WHERE id = ?",
                           {id})
                         .at(0);
    EXPECT_DOUBLE_EQ(row["received_weight"].get<double>(), trade::to_milligrams(c.received.get<double>())) << id;
    EXPECT_EQ(row["wastage"], c.wastage) << id;
    EXPECT_EQ(row["labour_charge"], c.stored_labour) << id;
    EXPECT_EQ(row["status"], "completed") << id;
  }
  const Json audit = audit_rows("karigars");
  ASSERT_EQ(audit.size(), std::size(cases));
  EXPECT_EQ(audit[0]["action"], "receive");
  EXPECT_EQ(audit[0]["record_ref"], "kjob_1");
  EXPECT_EQ(Json::parse(audit[0]["after_state"].get<std::string>())["wastage"], 1.25);
}

TEST_F(Trade, ARefusedReceiptChangesNothing) {
  add_job("kjob_1", 50.0);
  add_job("kjob_done", 50.0, "completed");
  struct Case {
    const char* what;
    const char* job;
    Json received;
    Json labour;
    std::string error;
  } cases[] = {
      {"no such job", "kjob_none", 10, 0, m::kJobNotFound},
      {"a job already received", "kjob_done", 10, 0, m::kJobAlreadyReceived},
      {"more back than was issued", "kjob_1", 50.1, 0, m::kReceivedAboveIssued},
      {"a milligram more than issued", "kjob_1", 50.001, 0, m::kReceivedAboveIssued},
      {"no received weight", "kjob_1", nullptr, 0, "VALIDATION_ERROR: Received weight must be a number of 0 or more."},
      {"a negative weight", "kjob_1", -1, 0, "VALIDATION_ERROR: Received weight must be a number of 0 or more."},
      {"a weight as text", "kjob_1", "48.75", 0, "VALIDATION_ERROR: Received weight must be a number of 0 or more."},
      {"a weight beyond reason", "kjob_1", 2000000, 0, "VALIDATION_ERROR: Received weight must be at most 10,00,000."},
      {"a negative labour charge", "kjob_1", 48, -5, "VALIDATION_ERROR: Labour charge must be a number of 0 or more."},
      {"a labour charge as text", "kjob_1", 48, "500",
       "VALIDATION_ERROR: Labour charge must be a number of 0 or more."},
      {"a labour charge beyond reason", "kjob_1", 48, 1e9,
       "VALIDATION_ERROR: Labour charge must be at most 10,00,00,000."},
  };
  const auto before = snapshot();
  for (const auto& c : cases) {
    EXPECT_EQ(test::error_text(receive(manager, c.job, c.received, c.labour)), c.error) << c.what;
    EXPECT_EQ(snapshot(), before) << c.what;
  }
  EXPECT_TRUE(audit_rows("karigars").empty());
}

// ------------------------------------------------------------------ repairs

TEST_F(Trade, ARepairMovesThroughItsStagesAndDeliveryRecordsTheCost) {
  add_repair("rep_1");
  for (const char* stage : {"in_progress", "ready", "received", "ready"}) {
    const auto r = move_repair(cashier, "rep_1", stage);
    ASSERT_TRUE(r.ok()) << stage << ": " << r.error();
    EXPECT_EQ(r.value(), (Json{{"repairId", "rep_1"}, {"status", stage}}));
    EXPECT_EQ(value("SELECT status FROM repairs WHERE id = 'rep_1'"), stage);
  }
  EXPECT_EQ(value("SELECT delivery_date FROM repairs WHERE id = 'rep_1'"), nullptr);

  const auto delivered = move_repair(cashier, "rep_1", "delivered", 0);  // a free repair
  ASSERT_TRUE(delivered.ok()) << delivered.error();
  const Json row = query("SELECT status, delivery_date, actual_cost FROM repairs WHERE id = 'rep_1'").at(0);
  EXPECT_EQ(row["status"], "delivered");
  EXPECT_TRUE(std::regex_match(row["delivery_date"].get<std::string>(), kTimestamp));
  EXPECT_EQ(row["actual_cost"], 0.0);

  // Straight from the counter to the customer, with the final cost to the paisa.
  add_repair("rep_2");
  ASSERT_TRUE(move_repair(cashier, "rep_2", "delivered", 650.456).ok());
  EXPECT_EQ(value("SELECT actual_cost FROM repairs WHERE id = 'rep_2'"), 650.46);

  const Json audit = audit_rows("repairs");
  ASSERT_EQ(audit.size(), 6u);
  EXPECT_EQ(audit[0]["user_id"], "usr_cash");
  EXPECT_EQ(audit[0]["action"], "status");
  EXPECT_EQ(audit[0]["record_ref"], "REP-rep_1");
  EXPECT_EQ(Json::parse(audit[0]["before_state"].get<std::string>()), (Json{{"status", "received"}}));
  EXPECT_EQ(Json::parse(audit[4]["after_state"].get<std::string>()),
            (Json{{"status", "delivered"}, {"actual_cost", 0.0}}));
}

TEST_F(Trade, ARefusedStageChangeChangesNothing) {
  add_repair("rep_1", "in_progress");
  add_repair("rep_done", "delivered");
  const char* no_cost = "VALIDATION_ERROR: Final actual cost must be a number of 0 or more.";
  struct Case {
    const char* what;
    const char* id;
    Json status;
    Json cost;
    std::string error;
  } cases[] = {
      {"no such repair", "rep_none", "ready", nullptr, m::kRepairNotFound},
      {"an unknown stage", "rep_1", "polishing", nullptr, "INVALID_TRANSITION: Unknown stage polishing."},
      {"no stage", "rep_1", nullptr, nullptr, "INVALID_TRANSITION: Unknown stage ."},
      {"the stage it is at", "rep_1", "in_progress", nullptr, "INVALID_TRANSITION: The repair is already In Progress."},
      {"delivered again", "rep_done", "delivered", 100, "INVALID_TRANSITION: The repair is already Delivered."},
      {"back from delivered", "rep_done", "ready", nullptr, m::kDeliveredIsFinal},
      {"delivered without a cost", "rep_1", "delivered", nullptr, no_cost},
      {"delivered at a negative cost", "rep_1", "delivered", -1, no_cost},
      {"delivered with the cost as text", "rep_1", "delivered", "500", no_cost},
      {"delivered at a cost beyond reason", "rep_1", "delivered", 1e9,
       "VALIDATION_ERROR: Final actual cost must be at most 10,00,00,000."},
  };
  const auto before = snapshot();
  for (const auto& c : cases) {
    EXPECT_EQ(test::error_text(move_repair(cashier, c.id, c.status, c.cost)), c.error) << c.what;
    EXPECT_EQ(snapshot(), before) << c.what;
  }
  EXPECT_TRUE(audit_rows("repairs").empty());
}

// ------------------------------------------------------------------ one transaction

TEST_F(Trade, AChangeWhoseAuditRowFailsIsNotKept) {
  add_job("kjob_1", 50.0);
  add_repair("rep_1");
  stored_purchase("pb_1", 1000, 1000);
  const char* trigger = "BEFORE INSERT ON audit_log BEGIN SELECT RAISE(ABORT, 'audit full'); END";
  each_failure_changes_nothing({trigger}, "audit full",
                               [&] { return save_purchase(manager, purchase("ven_1", "INV-9")); });
  each_failure_changes_nothing({trigger}, "audit full", [&] { return pay_vendor(manager, "pb_1", 10); });
  each_failure_changes_nothing({trigger}, "audit full", [&] { return receive(manager, "kjob_1", 48); });
  each_failure_changes_nothing({trigger}, "audit full", [&] { return move_repair(manager, "rep_1", "ready"); });
}

// ------------------------------------------------------------------ permissions

TEST_F(Trade, EachRoleMayDoWhatItsMapGrants) {
  struct Who {
    const char* what;
    std::string token;
    std::set<std::string> may;
  } callers[] = {
      {"super admin", admin, {"purchase bill", "vendor payment", "receipt", "repair"}},
      {"manager", manager, {"purchase bill", "vendor payment", "receipt", "repair"}},
      {"cashier", cashier, {"repair"}},
      {"a role granting nothing", nobody, {}},
      {"an unknown session", "tok-unknown", {}},
  };
  // Each caller gets records of their own to act on.
  for (std::size_t i = 0; i < std::size(callers); ++i) {
    const std::string n = std::to_string(i);
    stored_purchase("pb_" + n, 1000, 1000);
    add_job("kjob_" + n, 10);
    add_repair("rep_" + n);
  }
  struct Call {
    const char* name;
    std::function<ipc::Result(const std::string&, const std::string&)> run;
    const char* denial;
  } calls[] = {
      {"purchase bill",
       [&](const std::string& t, const std::string& n) { return save_purchase(t, purchase("ven_1", "INV-" + n)); },
       m::kDenyPurchaseBill},
      {"vendor payment", [&](const std::string& t, const std::string& n) { return pay_vendor(t, "pb_" + n, 10); },
       m::kDenyVendorPayment},
      {"receipt", [&](const std::string& t, const std::string& n) { return receive(t, "kjob_" + n, 9.5); },
       m::kDenyReceiveJob},
      {"repair", [&](const std::string& t, const std::string& n) { return move_repair(t, "rep_" + n, "ready"); },
       m::kDenyRepairStatus},
  };
  for (std::size_t i = 0; i < std::size(callers); ++i) {
    const auto& who = callers[i];
    for (const auto& c : calls) {
      const bool may = who.may.count(c.name) > 0;
      const auto before = snapshot();
      const auto r = c.run(who.token, std::to_string(i));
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

TEST(TradeValues, LimitsAreWrittenTheIndianWay) {
  EXPECT_EQ(trade::grouped_whole(trade::kMaxWeightGrams), "10,00,000");
  EXPECT_EQ(trade::grouped_whole(trade::kMaxRate), "1,00,00,000");
  EXPECT_EQ(trade::grouped_whole(trade::kMaxQuantity), "1,00,000");
}

}  // namespace
