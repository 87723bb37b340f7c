#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bills/fields.hpp"
#include "db/connection.hpp"

namespace orv::bills {

// One piece of old metal as bought or taken in exchange, with what follows from it.
struct OldMetalEntry {
  std::string metal;
  std::string purity;
  std::string description;
  double gross_weight = 0;
  double deduction_pct = 0;
  double rate_per_gram = 0;
  double net_weight = 0;   // gross × (1 − deduction ÷ 100)
  double fine_weight = 0;  // purity factor × net
  double amount = 0;       // gross × rate × (1 − deduction ÷ 100)
};

// 24K 0.999, 22K 0.916, 18K 0.75, 999 Silver 0.999, 925 Silver 0.925 (exact text); else 1.
double purity_factor(std::string_view purity);

// Reads one exchange entry or standalone purchase: `metal` ("Gold" when not text), `purity`,
// `description`, `weight`, `deductionPercent`, `metalRate`.
OldMetalEntry old_metal_entry(const Json& value);

// The entries of a bill's exchange text: a JSON list gives its elements, one object gives
// itself; blank text, other JSON and text that is not JSON give none.
std::vector<Json> exchange_entries(std::string_view text);

// The seller's identity for the URD register: ("PAN", pan) or ("Aadhaar", last 4 digits).
struct SellerIdentity {
  std::string id_type;
  std::string id_ref;
};

// From the customer's row: a PAN first, then the Aadhaar last 4 (each only when not blank).
// A blank customer id, no such customer or a failed read give none.
std::optional<SellerIdentity> seller_identity(db::Connection& conn, const std::string& customer_id);

// The next running number of the URD register: the highest "URD-<n>" plus 1; 1 when there is
// none or the highest is unreadable.
std::int64_t next_urd_number(db::Connection& conn);

std::string urd_number_text(std::int64_t n);

}  // namespace orv::bills
