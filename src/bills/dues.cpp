#include "bills/dues.hpp"

#include <algorithm>
#include <cmath>

#include "bills/messages.hpp"
#include "core/error.hpp"
#include "db/bind.hpp"

namespace orv::bills {
namespace {

// A customer's unpaid bills (a balance above 0, neither draft nor cancelled), oldest first; ?3 = 1
// keeps only the bills that count in sales.
constexpr const char* kUnpaidOldestFirst =
    "SELECT id, bill_number, balance_due, payments FROM bills WHERE customer_id = ?1 AND id != ?2 AND balance_due > 0 "
    "AND COALESCE(status, 'final') NOT IN ('draft', 'cancelled') AND (?3 = 0 OR bill_type IN ('GST Invoice', 'sale', "
    "'sales', 'Estimate', 'quotation') OR bill_type = '') ORDER BY date ASC, created_at ASC, rowid ASC";

struct Unpaid {
  std::string id;
  std::string number;
  double balance = 0;
  std::optional<std::string> payments;
};

}  // namespace

double to_paise(double rupees) { return std::round(rupees * 100.0) / 100.0; }

namespace {

std::vector<Unpaid> unpaid_bills(db::Connection& conn, const std::string& customer_id,
                                 const std::string& except_bill_id, DuesScope scope) {
  std::vector<Unpaid> bills;
  auto st = db::prepare(conn, kUnpaidOldestFirst,
                        {customer_id, except_bill_id, std::int64_t{scope == DuesScope::SaleBills ? 1 : 0}});
  while (st.step()) {
    bills.push_back({st.column_text(0), st.column_text(1), st.column_double(2), db::column_text_if(st, 3)});
  }
  return bills;
}

}  // namespace

double unpaid_dues_total(db::Connection& conn, const std::string& customer_id, const std::string& except_bill_id,
                         DuesScope scope) {
  double owed = 0;
  for (const auto& b : unpaid_bills(conn, customer_id, except_bill_id, scope)) owed += b.balance;
  return to_paise(owed);
}

std::vector<AppliedDues> collect_oldest_dues_first(db::Connection& conn, const DuesCollection& c, DuesScope scope) {
  const std::vector<Unpaid> bills = unpaid_bills(conn, c.customer_id, c.except_bill_id, scope);
  double owed = 0;
  for (const auto& b : bills) owed += b.balance;
  double left = to_paise(c.amount);
  if (left > to_paise(owed)) throw CommandError(msg::kDuesAboveOwed);

  std::vector<AppliedDues> applied;
  for (const auto& b : bills) {
    if (left <= 0) break;
    const double take = to_paise(std::min(b.balance, left));
    if (take <= 0) continue;
    Json payments = b.payments ? parse_json(*b.payments) : Json();
    if (!payments.is_array()) payments = Json::array();
    Json entry = c.entry.is_object() ? c.entry : Json::object();
    entry["amount"] = take;
    entry["kind"] = "collection";
    payments.push_back(std::move(entry));
    const double balance = std::max(0.0, to_paise(b.balance - take));
    db::execute(conn, "UPDATE bills SET balance_due = ?1, payments = ?2, updated_at = ?3 WHERE id = ?4",
                {balance, dump_json(payments), c.now, b.id});
    applied.push_back({b.id, b.number, take, balance});
    left = to_paise(left - take);
  }
  return applied;
}

}  // namespace orv::bills
