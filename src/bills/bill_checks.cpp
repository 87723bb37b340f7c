#include "bills/bill_checks.hpp"

#include <fmt/format.h>

#include <cmath>

#include "bills/dues.hpp"
#include "bills/messages.hpp"
#include "bills/old_metal.hpp"
#include "core/error.hpp"

namespace orv::bills {
namespace {

[[noreturn]] void refuse(const char* text, std::string_view field) {
  throw CommandError(fmt::format(fmt::runtime(text), field));
}

bool all_of(std::string_view s, bool (*ok)(char)) {
  for (const char c : s) {
    if (!ok(c)) return false;
  }
  return true;
}

bool alnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }
bool id_char(char c) { return alnum(c) || c == '_' || c == '-'; }
bool number_char(char c) { return alnum(c) || c == '/' || c == '-'; }

// A money amount of `billData`: missing or null is the default 0; anything else must be a finite
// number of rupees, 0 or more, within kMaxRupees.
void check_amount(const Json& data, const char* key) {
  const auto it = data.find(key);
  if (it == data.end() || it->is_null()) return;
  if (!it->is_number() || !std::isfinite(it->get<double>()) || it->get<double>() < 0) refuse(msg::kNotRupees, key);
  if (it->get<double>() > kMaxRupees) refuse(msg::kBeyondAnyBill, key);
}

bool same_paise(double a, double b) { return std::llround(a * 100) == std::llround(b * 100); }

}  // namespace

double payable_of(double subtotal, double discount, double taxes, double exchange) {
  const double net = std::max(0.0, std::max(0.0, subtotal - discount) + taxes - exchange);
  return std::floor(net + 0.5);
}

void check_bill(const Json& data, const BillData& b, const Settlement& s, bool settled_by_save) {
  if (b.id.empty() || b.id.size() > 64 || !all_of(b.id, id_char)) refuse(msg::kBadId, "id");
  const bool purchase = b.bill_type == "purchase";
  if (b.bill_number.empty() || (!purchase && (b.bill_number.size() > 16 || !all_of(b.bill_number, number_char)))) {
    refuse(msg::kBadBillNumber, "billNumber");
  }
  for (const char* key : {"subtotal", "discountAmount", "cgst", "sgst", "igst", "total", "balanceDue"}) {
    check_amount(data, key);
  }
  if (to_paise(b.discount_amount) > to_paise(b.subtotal)) refuse(msg::kDiscountAboveSubtotal, "discountAmount");

  double exchange = 0;
  for (const Json& entry : exchange_entries(b.old_gold_exchange)) {
    const double amount = old_metal_entry(entry).amount;
    if (!std::isfinite(amount) || amount < 0 || amount > kMaxRupees) refuse(msg::kBadExchange, "oldGoldExchange");
    exchange += amount;
  }
  if (!purchase) {
    const double expected = payable_of(b.subtotal, b.discount_amount, b.cgst + b.sgst + b.igst, exchange);
    // The desk rounds halves up from figures that may differ in the last bit: a rupee either way.
    if (std::fabs(b.total - expected) > 1.0 + 1e-6) refuse(msg::kTotalDisagrees, "total");
  }

  double paid = 0;
  const Json list = parse_json(b.payments);
  if (list.is_array()) {
    for (const Json& entry : list) {
      const auto it = entry.is_object() ? entry.find("amount") : entry.end();
      if (it == entry.end() || !it->is_number() || !std::isfinite(it->get<double>()) || it->get<double>() <= 0 ||
          it->get<double>() > kMaxRupees) {
        refuse(msg::kBadPayment, "payments");
      }
      paid += it->get<double>();
    }
  }
  // An estimate owes nothing, whatever it says; a purchase pays out.
  if (settled_by_save || purchase || b.is_estimate()) return;
  // Money beyond the bill is either for older dues or kept as advance, nothing else.
  if (!same_paise(s.dues_paid + s.advance_added, std::max(0.0, paid - b.total))) {
    refuse(msg::kPaidBeyondBill, "payments");
  }
  if (!same_paise(b.balance_due, std::max(0.0, b.total - std::min(paid, b.total)))) {
    refuse(msg::kBalanceDisagrees, "balanceDue");
  }
}

}  // namespace orv::bills
