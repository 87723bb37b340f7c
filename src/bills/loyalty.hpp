#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "db/connection.hpp"

namespace orv::bills {

// ⌊total ÷ 1000⌋, clamped to the 64-bit range; 0 for a value that is not a finite number.
std::int64_t loyalty_points_for(double total);

// The customer tier earned by a lifetime of sales: "platinum" above 10 lakh, "gold" above 5 lakh,
// "silver" above 1 lakh, else "standard".
std::string tier_for(double lifetime_sales);

// The points a stored bill of this kind earns: ⌊total ÷ 1000⌋ for a final GST invoice with a
// customer, else 0.
std::int64_t points_earned(const std::string& bill_type, const std::string& status, bool has_customer, double total);

// Adds `points` (may be below 0) to the customer's points, never leaving them below 0.
void add_loyalty_points(db::Connection& conn, const std::string& customer_id, std::int64_t points);

// Sets the customer's tier from their final "GST Invoice" and "sale" bills.
void update_tier(db::Connection& conn, const std::string& customer_id);

// The loyalty side of a bill save: the bill's `points_awarded` becomes `points`, and the customers
// gain or lose the difference from what the stored bill had given (`before`, to `before_customer`).
void settle_points(db::Connection& conn, const std::string& bill_id, const std::optional<std::string>& before_customer,
                   std::int64_t before, const std::optional<std::string>& customer, std::int64_t points);

}  // namespace orv::bills
