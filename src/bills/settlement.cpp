/*
 * Turns the money part of a bill's JSON into checked figures and moves the customer's advance
 * balance to match. The save command reads the settlement and payments first, then, in its own
 * transaction, loads the stored bill, merges payments for an edit and adjusts the advance. On an
 * edit, undo_advance has to run before apply_advance, which tests the balance that the undo
 * leaves. Nothing here opens or commits a transaction.
 */
#include "bills/settlement.hpp"

#include <fmt/format.h>

#include <cctype>
#include <cmath>

#include "bills/dues.hpp"
#include "bills/messages.hpp"
#include "core/error.hpp"
#include "db/bind.hpp"

namespace orv::bills {
namespace {

constexpr double kCashLimit = 200000;
constexpr double kDefaultCreditLimit = 50000;

// A missing or null amount is 0, but a string, a negative or a non-finite number fails the save
// with the key's name.
double rupees(const Json& data, const char* key) {
  if (!data.is_object()) return 0;
  const auto it = data.find(key);
  if (it == data.end() || it->is_null()) return 0;
  if (!it->is_number() || !std::isfinite(it->get<double>()) || it->get<double>() < 0) {
    throw CommandError(fmt::format(fmt::runtime(msg::kNotRupees), key));
  }
  return it->get<double>();
}

// Only a JSON `true` counts; with 1 or "true" the entry is read as an ordinary payment.
bool advance_credit(const Json& entry) {
  if (!entry.is_object()) return false;
  const auto it = entry.find("isAdvanceCredit");
  return it != entry.end() && it->is_boolean() && it->get<bool>();
}

std::string folded_mode(std::string_view type) {
  std::string out;
  for (const char c : type) {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') continue;
    out.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  }
  return out;
}

// Two marks identify a collection: the kind, or a non-null `paidWithBillId`, the key the save sets
// on money taken toward older dues.
bool collection(const Json& entry) {
  if (!entry.is_object()) return false;
  if (text_field(entry, "kind") == "collection") return true;
  const auto it = entry.find("paidWithBillId");
  return it != entry.end() && !it->is_null();
}

double positive_amount(const Json& entry) {
  const double a = number_field(entry, "amount");
  return std::isfinite(a) && a > 0 ? a : 0;
}

}  // namespace

// Sent payments come first, then the stored collections. For a bill of 1000 with 300 collected
// since and 800 sent, `own` is 800 and `collected` 300, so the caller finds 700 owed, no balance
// and 100 of new advance.
EditedPayments keep_collections(const std::optional<std::string>& stored, std::string_view sent) {
  EditedPayments out;
  Json list = Json::array();
  const Json mine = parse_json(sent);
  if (mine.is_array()) {
    for (const Json& entry : mine) {
      if (collection(entry)) continue;  // the stored copy is the one kept
      out.own += positive_amount(entry);
      list.push_back(entry);
    }
  }
  const Json before = stored ? parse_json(*stored) : Json();
  if (before.is_array()) {
    for (const Json& entry : before) {
      if (!collection(entry)) continue;
      out.collected += positive_amount(entry);
      list.push_back(entry);
    }
  }
  out.own = to_paise(out.own);
  out.collected = to_paise(out.collected);
  out.text = dump_json(list);
  return out;
}

Settlement read_settlement(const Json& bill_data) {
  return {rupees(bill_data, "advanceUsed"), rupees(bill_data, "advanceAdded"), rupees(bill_data, "duesPaid")};
}

// Advance credit is summed apart because the caller matches it against `advanceUsed`; it adds
// nothing to cash or to the mode.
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
    // "cash", "Cash " and "CASH" are all cash; only money received counts toward the limit.
    if (folded_mode(type) == "cash" && std::isfinite(amount) && amount > 0) read.cash += amount;
    if (read.mode.empty()) {
      read.mode = type;
    } else if (read.mode != type) {
      read.mode = "Mixed";
    }
  }
  return read;
}

// The limit itself counts as reached: 199999.99 passes, 200000 does not.
bool cash_limit_reached(double cash) { return to_paise(cash) >= kCashLimit; }

// Compares whole paise, so 0.1 + 0.2 equals 0.3 despite floating-point error.
bool same_rupees(double a, double b) { return std::llround(a * 100) == std::llround(b * 100); }

StoredBill stored_bill(db::Connection& conn, const std::string& bill_id) {
  auto st = db::prepare(conn,
                        "SELECT customer_id, COALESCE(balance_due, 0), COALESCE(advance_used, 0), "
                        "COALESCE(advance_added, 0), COALESCE(dues_paid, 0), COALESCE(status, 'final'), bill_type, "
                        "items, payments, COALESCE(points_awarded, 0), EXISTS (SELECT 1 FROM bill_returns r WHERE "
                        "r.bill_id = bills.id) FROM bills WHERE id = ?1",
                        {bill_id});
  if (!st.step()) return {};
  StoredBill b;
  b.exists = true;
  b.customer = unless_blank(db::column_text_if(st, 0));
  b.balance_due = st.column_double(1);
  b.advance_used = st.column_double(2);
  b.advance_added = st.column_double(3);
  b.dues_paid = st.column_double(4);
  b.status = st.column_text(5);
  b.draft = b.status == "draft";
  b.bill_type = db::column_text_if(st, 6).value_or("");
  b.items = db::column_text_if(st, 7);
  b.payments = db::column_text_if(st, 8);
  b.points_awarded = st.column_int(9);
  b.has_returns = st.column_int(10) != 0;
  return b;
}

// Can leave the balance negative: if a bill added 300 and 100 remains, undoing it gives -200.
void undo_advance(db::Connection& conn, const std::string& customer, double used, double added) {
  db::execute(conn, "UPDATE customers SET advance_balance = COALESCE(advance_balance, 0) + ?1 - ?2 WHERE id = ?3",
              {used, added, customer});
}

// Also called with zeros after an undo, as a check: 0 used is still more than a balance of -200,
// so the edit is refused when the advance it takes back was already spent.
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

// A limit of 0 or less switches the caller's credit check off.
double credit_limit(db::Connection& conn) {
  auto st = db::prepare(conn, "SELECT value FROM shop_config WHERE key = 'credit_config'");
  if (!st.step()) return kDefaultCreditLimit;
  const auto text = db::column_text_if(st, 0);
  if (!text || text->empty()) return kDefaultCreditLimit;
  return number_field(parse_json(*text), "maxCreditLimit", kDefaultCreditLimit);
}

// Leaves out the bill being saved, since the caller adds its new balance itself: 45000 of other
// dues plus 6000 exceeds a limit of 50000.
double previous_dues(db::Connection& conn, const std::string& customer, const std::string& bill_id) {
  auto st = db::prepare(conn,
                        "SELECT COALESCE(SUM(balance_due), 0) FROM bills WHERE customer_id = ?1 AND "
                        "COALESCE(status, 'final') != 'draft' AND id != ?2",
                        {customer, bill_id});
  return st.step() ? st.column_double(0) : 0.0;
}

}  // namespace orv::bills
