#pragma once

#include <cstdint>
#include <string>

#include "db/connection.hpp"

namespace orv::bills {

// ⌊total ÷ 1000⌋, clamped to the 64-bit range; 0 for a value that is not a finite number.
std::int64_t loyalty_points_for(double total);

// The customer tier earned by a lifetime of sales: "platinum" above 10 lakh, "gold" above 5 lakh,
// "silver" above 1 lakh, else "standard".
std::string tier_for(double lifetime_sales);

// Loyalty of a new final GST invoice: adds the bill's points (when there is at least one) and sets
// the tier from the customer's final "GST Invoice" and "sale" bills, this one included.
void award_loyalty(db::Connection& conn, const std::string& customer_id, double total);

}  // namespace orv::bills
