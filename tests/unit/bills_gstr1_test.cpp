#include <gtest/gtest.h>

#include "bills_support.hpp"

using namespace orv;
using ipc::Json;

namespace {

class BillGstr1 : public test::BillTest {};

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

  const auto r = call("generate_gstr1", {{"token", cashier}, {"startDate", "2026-03-01"}, {"endDate", "2026-03-31"}});
  ASSERT_TRUE(r.ok()) << r.error();
  std::vector<std::string> ids;
  for (const auto& row : r.value()["invoices"]) ids.push_back(row["id"]);
  EXPECT_EQ(ids, (std::vector<std::string>{"a", "b", "g", "f"}));
  EXPECT_EQ(r.value()["invoices"][0], Json::parse(R"({
    "id": "a", "bill_number": "101", "date": "2026-03-01T10:00:00", "items": "[]", "subtotal": 100000.0,
    "discount_amount": null, "cgst": 1500.0, "sgst": 1500.0, "igst": null, "total": 103000.0, "status": "final",
    "old_gold_exchange": null, "customer_name": "Mehta Traders", "customer_gstin": "27ABCDE1234F1Z5",
    "customer_state": "Maharashtra"})"));
  EXPECT_TRUE(r.value()["invoices"][1]["customer_name"].is_null());
  EXPECT_TRUE(r.value()["invoices"][3]["status"].is_null());

  EXPECT_EQ(test::error_text(
                call("generate_gstr1", {{"token", "nope"}, {"startDate", "2026-03-01"}, {"endDate", "2026-03-31"}})),
            "Please log in again.");
}

}  // namespace
