#include <gtest/gtest.h>

#include "bills_support.hpp"

using namespace orv;
using ipc::Json;

namespace {

class BillGstr1 : public test::BillTest {
 protected:
  std::string reporter;

  void SetUp() override {
    BillTest::SetUp();
    exec("INSERT INTO roles (id, name, permissions) VALUES ('reports', 'Reports', '{\"reports\": {\"view\": true}}')");
    reporter = session_with_role("reports");
  }

  ipc::Result gstr1(const std::string& token, const std::string& from = "2026-03-01",
                    const std::string& to = "2026-03-31") {
    return call("generate_gstr1", {{"token", token}, {"startDate", from}, {"endDate", to}});
  }

  static std::vector<std::string> column(const Json& rows, const char* key) {
    std::vector<std::string> out;
    for (const auto& row : rows) out.push_back(row[key].is_null() ? "null" : row[key].get<std::string>());
    return out;
  }

  ipc::Result give_back(const std::string& bill_id, Json lines = nullptr) {
    Json data = {{"originalBillId", bill_id}};
    if (!lines.is_null()) data["lines"] = lines;
    return call("secure_process_return", {{"token", admin}, {"returnData", data}});
  }
};

TEST_F(BillGstr1, OnlyStaffWhoMaySeeReportsGetTheFigures) {
  EXPECT_EQ(test::error_text(gstr1("nope")), "Please log in again.");
  EXPECT_EQ(test::error_text(gstr1(cashier)),
            "UNAUTHORIZED_IPC_CALL: You do not have permission to view reports.");
  EXPECT_EQ(test::error_text(gstr1(session_with_role("creator"))),
            "UNAUTHORIZED_IPC_CALL: You do not have permission to view reports.");
  for (const auto& token : {reporter, admin}) {
    const auto r = gstr1(token);
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_EQ(r.value(), Json::parse(R"({"creditNotes": [], "invoices": []})"));
  }
}

TEST_F(BillGstr1, RowsAreTheSaleBillsOfThePeriodWithoutDraftsOrReturns) {
  exec(
      "INSERT INTO customers (id, name, phone, gstin, state) VALUES ('c1', 'Mehta Traders', '1', '27ABCDE1234F1Z5', "
      "'Maharashtra')");
  exec(
      "INSERT INTO bills (id, bill_number, bill_type, customer_id, date, items, subtotal, cgst, sgst, total, status) "
      "VALUES "
      "('a', '101', 'GST Invoice', 'c1', '2026-03-01T10:00:00', '[]', 100000, 1500, 1500, 103000, 'final'), "
      "('b', '102', 'GST Invoice', NULL, '2026-03-02', '[]', 1000, 15, 15, 1030, 'cancelled'), "
      "('c', 'DRAFT-0000000C', 'GST Invoice', NULL, '2026-03-02', '[]', 1, 0, 0, 1, 'draft'), "
      "('d', '103', 'returned', NULL, '2026-03-03', '[]', 1, 0, 0, 1, 'final'), "
      "('e', 'EST-5', 'Estimate', NULL, '2026-03-03', '[]', 1, 0, 0, 1, 'final'), "
      "('f', '104', 'sale', NULL, '2026-03-31T23:59:59', '[]', 1, 0, 0, 1, NULL), "
      "('g', '105', 'sales', NULL, '2026-03-15', '[]', 1, 0, 0, 1, 'final'), "
      "('h', '106', 'GST Invoice', NULL, '2026-04-01', '[]', 1, 0, 0, 1, 'final'), "
      "('i', '100', 'GST Invoice', NULL, '2026-02-28T23:59:59', '[]', 1, 0, 0, 1, 'final')");

  const auto r = gstr1(reporter);
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(column(r.value()["invoices"], "id"), (std::vector<std::string>{"a", "b", "g", "f"}));
  EXPECT_EQ(r.value()["invoices"][0], Json::parse(R"({
    "id": "a", "bill_number": "101", "date": "2026-03-01T10:00:00", "items": "[]", "subtotal": 100000.0,
    "discount_amount": null, "cgst": 1500.0, "sgst": 1500.0, "igst": null, "total": 103000.0, "status": "final",
    "old_gold_exchange": null, "customer_name": "Mehta Traders", "customer_gstin": "27ABCDE1234F1Z5",
    "customer_state": "Maharashtra"})"));
  EXPECT_TRUE(r.value()["invoices"][1]["customer_name"].is_null());
  EXPECT_TRUE(r.value()["invoices"][3]["status"].is_null());
}

// A return of a tax invoice issues a credit note on its day; the invoice stays an invoice of its own
// day, also once it is returned whole.
TEST_F(BillGstr1, CreditNotesOfThePeriodComeWithTheirBuyerAndInvoice) {
  exec(
      "INSERT INTO customers (id, name, phone, gstin, state) VALUES ('c1', 'Mehta Traders', '1', '27ABCDE1234F1Z5', "
      "'Maharashtra'), ('c2', 'Asha Rao', '2', NULL, 'Karnataka')");
  const Json lines = Json::array({{{"id", "l1"}, {"name", "Chain"}, {"totalValue", 6000}, {"hsnCode", "7113"}},
                                  {{"id", "l2"}, {"name", "Ring"}, {"totalValue", 4000}, {"netWeight", 2.5}}});
  exec(
      "INSERT INTO bills (id, bill_number, bill_type, customer_id, date, items, subtotal, cgst, sgst, igst, total, "
      "status, payments) VALUES "
      "('a', '101', 'GST Invoice', 'c1', '2026-02-20T10:00:00', ?1, 10000, 150, 150, 0, 10300, 'final', '[]'), "
      "('b', '102', 'GST Invoice', 'c2', date('now', 'localtime'), ?1, 10000, 0, 0, 300, 10300, 'final', '[]'), "
      "('e', 'EST-1', 'Estimate', 'c2', date('now', 'localtime'), ?1, 10000, 0, 0, 0, 10000, 'final', '[]'), "
      "('x', '90', 'GST Invoice', NULL, date('now', 'localtime'), '[]', 100, 0, 0, 0, 100, 'final', '[]')",
      {lines.dump()});
  exec("INSERT INTO bills (id, bill_number, bill_type, date, items, total) VALUES "
       "('old', '91', 'returned', date('now', 'localtime'), '[]', 5)");
  ASSERT_TRUE(give_back("a", Json::array({"l2"})).ok());  // CN-1: the ring of a February invoice
  ASSERT_TRUE(give_back("b").ok());                       // CN-2: all of 102
  ASSERT_TRUE(give_back("e").ok());                       // an estimate's return: no credit note
  exec("UPDATE bill_returns SET date = '2026-03-31T18:00:00' WHERE credit_note_number = 'CN-1'");

  const auto today = value("SELECT date('now', 'localtime')").get<std::string>();
  auto r = gstr1(reporter, "2026-03-01", today);
  ASSERT_TRUE(r.ok()) << r.error();
  const Json& notes = r.value()["creditNotes"];
  EXPECT_EQ(column(notes, "credit_note_number"), (std::vector<std::string>{"CN-1", "CN-2"}));
  EXPECT_EQ(notes[0], Json::parse(R"({
    "id": ")" + notes[0]["id"].get<std::string>() + R"(", "credit_note_number": "CN-1",
    "date": "2026-03-31T18:00:00", "bill_id": "a", "bill_number": "101", "bill_date": "2026-02-20T10:00:00",
    "whole": 0, "lines": )" + Json(Json::array({lines[1]}).dump()).dump() + R"(,
    "taxable_value": 4000.0, "cgst": 60.0, "sgst": 60.0, "igst": 0.0, "total": 4120.0,
    "buyer_name": "Mehta Traders", "buyer_gstin": "27ABCDE1234F1Z5", "buyer_state": "Maharashtra",
    "invoice_type": "GST Invoice", "invoice_status": "final", "invoice_subtotal": 10000.0,
    "invoice_discount_amount": null, "invoice_cgst": 150.0, "invoice_sgst": 150.0, "invoice_igst": 0.0,
    "invoice_total": 10300.0, "invoice_old_gold_exchange": null,
    "customer_name": "Mehta Traders", "customer_gstin": "27ABCDE1234F1Z5", "customer_state": "Maharashtra"})"));
  EXPECT_EQ(notes[1]["whole"], 1);
  EXPECT_EQ(notes[1]["taxable_value"], 10000.0);
  EXPECT_EQ(notes[1]["igst"], 300.0);
  EXPECT_EQ(notes[1]["invoice_type"], "returned");
  EXPECT_EQ(notes[1]["buyer_gstin"], "");
  EXPECT_EQ(notes[1]["buyer_state"], "Karnataka");
  // 102 was returned whole with its credit note: still an invoice of today. The returned bill
  // without a note (returned before notes were kept) is not, nor the returned estimate.
  EXPECT_EQ(column(r.value()["invoices"], "bill_number"), (std::vector<std::string>{"102", "90"}));

  // February's invoice is in February's figures, its note is not.
  r = gstr1(reporter, "2026-02-01", "2026-02-28");
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(column(r.value()["invoices"], "bill_number"), (std::vector<std::string>{"101"}));
  EXPECT_TRUE(r.value()["creditNotes"].empty());

  // A note whose invoice was deleted comes with nulls for the invoice.
  ASSERT_TRUE(call("secure_delete_bill", {{"token", admin}, {"billId", "a"}, {"reason", nullptr}}).ok());
  r = gstr1(reporter, "2026-03-31", "2026-03-31");
  ASSERT_TRUE(r.ok()) << r.error();
  ASSERT_EQ(r.value()["creditNotes"].size(), 1u);
  EXPECT_TRUE(r.value()["creditNotes"][0]["invoice_type"].is_null());
  EXPECT_TRUE(r.value()["creditNotes"][0]["customer_gstin"].is_null());
  EXPECT_EQ(r.value()["creditNotes"][0]["buyer_gstin"], "27ABCDE1234F1Z5");
}

}  // namespace
