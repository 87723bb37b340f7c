// The report statements that choose rows themselves: the cash book's bill payments, found by the
// day of the bill or by when a later payment touched it, and the refunds it lists.
#include <gtest/gtest.h>

#include <set>

#include "db_support.hpp"

using namespace orv;
using ipc::Json;

namespace {

std::set<std::string> ids(const Json& rows, const char* key = "id") {
  std::set<std::string> out;
  for (const auto& r : rows) out.insert(r.at(key).get<std::string>());
  return out;
}

class ReportStatements : public test::OwnerSignedIn {
 protected:
  void SetUp() override {
    OwnerSignedIn::SetUp();
    app->db.with([](db::Connection& c) {
      // Bills against the range 1 to 31 March 2026, each with a payment; `updated_at` is when a
      // payment or an edit last touched the bill.
      c.exec(R"(
        INSERT INTO bills (id, bill_number, bill_type, date, items, payments, status, created_at, updated_at) VALUES
          ('in_range', '1', 'GST Invoice', '2026-03-10T10:00:00', '[]', '[{"amount":1}]', 'final', '2026-03-10T10:00:00', '2026-03-10T10:00:00'),
          ('collected_in', '2', 'GST Invoice', '2026-01-10T10:00:00', '[{"amount":1}]', '[{"amount":1}]', 'final', '2026-01-10T10:00:00', '2026-03-05T12:00:00'),
          ('touched_after', '3', 'GST Invoice', '2025-12-10T10:00:00', '[]', '[{"amount":1}]', 'final', '2025-12-10T10:00:00', '2026-04-02T12:00:00'),
          ('untouched', '4', 'GST Invoice', '2026-02-10T10:00:00', '[]', '[{"amount":1}]', 'final', '2026-02-10T10:00:00', '2026-02-28T12:00:00'),
          ('dated_ahead', '5', 'GST Invoice', '2026-04-05T10:00:00', '[]', '[{"amount":1}]', 'final', '2026-03-30T10:00:00', '2026-03-30T10:00:00'),
          ('made_after', '6', 'GST Invoice', '2026-04-09T10:00:00', '[]', '[{"amount":1}]', 'final', '2026-04-02T10:00:00', '2026-04-02T10:00:00'),
          ('later_bill', '7', 'GST Invoice', '2026-04-01T10:00:00', '[]', '[{"amount":1}]', 'final', '2026-04-01T10:00:00', '2026-04-09T10:00:00'),
          ('a_draft', 'DRAFT-1', 'GST Invoice', '2026-03-10T10:00:00', '[]', '[{"amount":1}]', 'draft', '2026-03-10T10:00:00', '2026-03-10T10:00:00'),
          ('unpaid', '8', 'GST Invoice', '2026-03-10T10:00:00', '[]', '[]', 'final', '2026-03-10T10:00:00', '2026-03-10T10:00:00'),
          ('vendor', 'PUR-1', 'purchase', '2026-02-01', '[]', '[{"amount":1}]', 'final', '2026-02-01T10:00:00', '2026-03-15T12:00:00');
        INSERT INTO bill_refunds (id, bill_id, bill_number, action, settlement, mode, amount, date) VALUES
          ('cancelled', 'in_range', '1', 'cancel', 'refund', 'Cash', 100, '2026-03-11T10:00:00'),
          ('returned', 'in_range', '1', 'return', 'refund', 'UPI', 50, '2026-03-12T10:00:00'),
          ('kept', 'in_range', '1', 'cancel', 'advance', NULL, 100, '2026-03-11T10:00:00'),
          ('deleted', 'gone', '9', 'delete', 'refund', 'Cash', 70, '2026-03-11T10:00:00'),
          ('nothing', 'in_range', '1', 'return', 'refund', 'Cash', 0, '2026-03-12T10:00:00'),
          ('april', 'in_range', '1', 'return', 'refund', 'Cash', 10, '2026-04-01T10:00:00');
      )");
    });
  }
};

TEST_F(ReportStatements, TheCashBookFindsEveryBillThatMayHoldAPaymentOfTheRange) {
  const std::set<std::string> expected = {"in_range", "collected_in", "touched_after", "dated_ahead", "vendor"};
  EXPECT_EQ(ids(owner_query("reports/bill_payments", {"2026-03-01", "2026-03-31"})), expected);
  // The same without the indexes that find the bills touched later or dated ahead.
  app->db.with([](db::Connection& c) {
    c.exec("DROP INDEX idx_bills_paid_later");
    c.exec("DROP INDEX idx_bills_forward");
  });
  EXPECT_EQ(ids(owner_query("reports/bill_payments", {"2026-03-01", "2026-03-31"})), expected);
  // A range of one day finds the bill collected on it.
  EXPECT_EQ(ids(owner_query("reports/bill_payments", {"2026-03-05", "2026-03-05"})),
            (std::set<std::string>{"collected_in", "touched_after", "vendor"}));
}

TEST_F(ReportStatements, TheCashBookListsMoneyPaidOutOnCancelledAndReturnedBills) {
  EXPECT_EQ(ids(owner_query("reports/bill_refunds", {"2026-03-01", "2026-03-31"})),
            (std::set<std::string>{"cancelled", "returned"}));
}

TEST_F(ReportStatements, TheSalesRegisterLeavesEstimatesOutWhenAsked) {
  app->db.with([](db::Connection& c) {
    c.exec("INSERT INTO bills (id, bill_number, bill_type, date, items, status) VALUES "
           "('est', 'EST-1', 'Estimate', '2026-03-11T10:00:00', '[]', 'final'), "
           "('quote', 'Q-1', 'quotation', '2026-03-11T11:00:00', '[]', NULL), "
           "('off', '10', 'GST Invoice', '2026-03-11T12:00:00', '[]', 'cancelled')");
  });
  EXPECT_EQ(ids(owner_query("reports/sales_register", {"2026-03-01", "2026-03-31", "1"})),
            (std::set<std::string>{"in_range", "unpaid", "est", "quote"}));
  EXPECT_EQ(ids(owner_query("reports/sales_register", {"2026-03-01", "2026-03-31", "0"})),
            (std::set<std::string>{"in_range", "unpaid"}));
}

TEST_F(ReportStatements, OldMetalInTheCashBookIsWhatWasBoughtForMoney) {
  app->db.with([](db::Connection& c) {
    c.exec(R"(
      INSERT INTO urd_purchases (id, urd_number, date, metal, purity, gross_weight, net_weight, rate_per_gram, amount,
                                 payment_mode, status) VALUES
        ('cash', 'URD-1', '2026-03-02', 'Gold', '22K', 1, 1, 7000, 7000, 'cash', 'received'),
        ('bank', 'URD-2', '2026-03-02T15:00:00', 'Gold', '22K', 1, 1, 7000, 7000, 'bank', 'melted'),
        ('on_bill', 'URD-3', '2026-03-02', 'Gold', '22K', 1, 1, 7000, 7000, 'adjustment', 'received'),
        ('given_back', 'URD-4', '2026-03-02', 'Gold', '22K', 1, 1, 7000, 7000, 'cash', 'returned'),
        ('april', 'URD-5', '2026-04-02', 'Gold', '22K', 1, 1, 7000, 7000, 'cash', 'received');
      INSERT INTO urd_purchases (id, urd_number, date, metal, purity, gross_weight, net_weight, rate_per_gram, amount)
        VALUES ('old_default', 'URD-6', '2026-03-03', 'Gold', '22K', 1, 1, 7000, 7000);
    )");
  });
  EXPECT_EQ(ids(owner_query("reports/urd_paid", {"2026-03-01", "2026-03-31"})), (std::set<std::string>{"cash", "bank"}));
}

}  // namespace
