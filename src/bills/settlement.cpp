#include "bills/settlement.hpp"

#include <fmt/format.h>

#include <cmath>

#include "bills/dues.hpp"
#include "bills/messages.hpp"
#include "core/error.hpp"
#include "db/bind.hpp"

namespace orv::bills {
namespace {

constexpr double kCashLimit = 200000;
constexpr double kDefaultCreditLimit = 50000;

double rupees(const Json& data, const char* key) {
  if (!data.is_object()) return 0;
  const auto it = data.find(key);
  if (it == data.end() || it->is_null()) return 0;
  if (!it->is_number() || !std::isfinite(it->get<double>()) || it->get<double>() < 0) {
    throw CommandError(fmt::format(fmt::runtime(msg::kNotRupees), key));
  }
  return it->get<double>();
}

bool advance_credit(const Json& entry) {
  if (!entry.is_object()) return false;
  const auto it = entry.find("isAdvanceCredit");
  return it != entry.end() && it->is_boolean() && it->get<bool>();
}

}  // namespace

Settlement read_settlement(const Json& bill_data) {
  return {rupees(bill_data, "advanceUsed"), rupees(bill_data, "advanceAdded"), rupees(bill_data, "duesPaid")};
}

PaymentsRead read_payments(std::string_view payments) {
  PaymentsRead read;
  const Json list = parse_json(payments);
  if (!list.is_array()) return read;
  for (const Json& entry : list) {
    const double amount = number_field(entry, "amount");
    if (advance_credit(entry)) {
      read.advance_credit += amount;
      continue;
    }
    const std::string type = text_field(entry, "type");
    if (type == "Cash") read.cash += amount;
    if (read.mode.empty()) {
      read.mode = type;
    } else if (read.mode != type) {
      read.mode = "Mixed";
    }
  }
  return read;
}

bool cash_limit_reached(double cash) { return to_paise(cash) >= kCashLimit; }

bool same_rupees(double a, double b) { return std::llround(a * 100) == std::llround(b * 100); }

StoredBill stored_bill(db::Connection& conn, const std::string& bill_id) {
  auto st = db::prepare(conn,
                        "SELECT customer_id, COALESCE(balance_due, 0), COALESCE(advance_used, 0), "
                        "COALESCE(advance_added, 0), COALESCE(status, 'final') = 'draft' FROM bills WHERE id = ?1",
                        {bill_id});
  if (!st.step()) return {};
  return {db::column_text_if(st, 0), st.column_double(1), st.column_double(2), st.column_double(3),
          st.column_int(4) != 0};
}

void undo_advance(db::Connection& conn, const std::string& customer, double used, double added) {
  db::execute(conn, "UPDATE customers SET advance_balance = COALESCE(advance_balance, 0) + ?1 - ?2 WHERE id = ?3",
              {used, added, customer});
}

void apply_advance(db::Connection& conn, const std::string& customer, double used, double added) {
  double balance = 0;
  {
    auto st = db::prepare(conn, "SELECT COALESCE(advance_balance, 0) FROM customers WHERE id = ?1", {customer});
    if (st.step()) balance = st.column_double(0);
  }
  if (to_paise(used) > to_paise(balance)) throw CommandError(msg::kAdvanceAboveBalance);
  db::execute(conn, "UPDATE customers SET advance_balance = ?1 WHERE id = ?2",
              {std::max(0.0, to_paise(balance - used + added)), customer});
}

double credit_limit(db::Connection& conn) {
  auto st = db::prepare(conn, "SELECT value FROM shop_config WHERE key = 'credit_config'");
  if (!st.step()) return kDefaultCreditLimit;
  const auto text = db::column_text_if(st, 0);
  if (!text || text->empty()) return kDefaultCreditLimit;
  return number_field(parse_json(*text), "maxCreditLimit", kDefaultCreditLimit);
}

double previous_dues(db::Connection& conn, const std::string& customer, const std::string& bill_id) {
  auto st = db::prepare(conn,
                        "SELECT COALESCE(SUM(balance_due), 0) FROM bills WHERE customer_id = ?1 AND "
                        "COALESCE(status, 'final') != 'draft' AND id != ?2",
                        {customer, bill_id});
  return st.step() ? st.column_double(0) : 0.0;
}

}  // namespace orv::bills
