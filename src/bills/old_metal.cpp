/*
 * Turns loosely typed JSON about old metal into weighed and priced entries, and reads from the
 * database who the seller is and which register number comes next. exchange_entries splits a
 * bill's text into JSON values that old_metal_entry can read one at a time. next_urd_number and
 * urd_number_text belong together: the prefix that one writes is the prefix that the other skips
 * when it reads the highest number back.
 */
#include "bills/old_metal.hpp"

#include <limits>

#include "bills/bill_numbers.hpp"
#include "db/bind.hpp"

namespace orv::bills {

double purity_factor(std::string_view purity) {
  if (purity == "24K") return 0.999;
  if (purity == "22K") return 0.916;
  if (purity == "18K") return 0.75;
  if (purity == "999 Silver") return 0.999;
  if (purity == "925 Silver") return 0.925;
  return 1.0;
}

OldMetalEntry old_metal_entry(const Json& value) {
  OldMetalEntry e;
  e.metal = text_field(value, "metal", "Gold");
  e.purity = text_field(value, "purity");
  e.description = text_field(value, "description");
  e.gross_weight = number_field(value, "weight");
  e.deduction_pct = number_field(value, "deductionPercent");
  e.rate_per_gram = number_field(value, "metalRate");
  // 10 g of 22K less 5% at 6000 a gram: 0.95 is kept, so net is 9.5 g, fine 8.702 g and the amount
  // 57000.
  const double kept = 1.0 - e.deduction_pct / 100.0;
  e.net_weight = e.gross_weight * kept;
  e.fine_weight = purity_factor(e.purity) * e.net_weight;
  e.amount = e.gross_weight * e.rate_per_gram * kept;
  return e;
}

std::vector<Json> exchange_entries(std::string_view text) {
  if (is_blank(text)) return {};
  const Json parsed = parse_json(text);
  if (parsed.is_array()) return std::vector<Json>(parsed.begin(), parsed.end());
  if (parsed.is_object()) return {parsed};
  return {};
}

std::optional<SellerIdentity> seller_identity(db::Connection& conn, const std::string& customer_id) {
  if (is_blank(customer_id)) return std::nullopt;
  return read_or(conn, std::optional<SellerIdentity>{}, [&]() -> std::optional<SellerIdentity> {
    auto st = db::prepare(conn, "SELECT pan_number, aadhaar_last4 FROM customers WHERE id = ?1", {customer_id});
    if (!st.step()) return std::nullopt;
    const auto pan = db::column_text_if(st, 0);
    if (pan && !is_blank(*pan)) return SellerIdentity{"PAN", *pan};
    const auto aadhaar = db::column_text_if(st, 1);
    if (aadhaar && !is_blank(*aadhaar)) return SellerIdentity{"Aadhaar", *aadhaar};
    return std::nullopt;
  });
}

std::int64_t next_urd_number(db::Connection& conn) {
  const auto highest = read_or(conn, std::optional<std::string>{}, [&]() -> std::optional<std::string> {
    // Sorting by the number puts URD-10 above URD-9, which a text sort would reverse. SQL counts
    // characters from 1, so 5 here and 4 in the C++ substr below both mean the first one after
    // "URD-".
    auto st = db::prepare(
        conn, "SELECT urd_number FROM urd_purchases ORDER BY CAST(substr(urd_number, 5) AS INTEGER) DESC LIMIT 1");
    if (!st.step()) return std::nullopt;
    return db::column_text_if(st, 0);
  });
  // substr(4) throws on a text shorter than 4 characters.
  if (!highest || highest->size() < 4) return 1;
  const auto n = parse_signed(std::string_view(*highest).substr(4));
  // The largest value has no successor, and signed overflow is undefined, so it is treated like an
  // unreadable number.
  if (!n || *n == std::numeric_limits<std::int64_t>::max()) return 1;
  return *n + 1;
}

std::string urd_number_text(std::int64_t n) { return "URD-" + std::to_string(n); }

}  // namespace orv::bills
