/*
 * Keeps the loyalty figures of customers and bills in step. A bill's points come from its total;
 * settle_points applies only the change from the earlier award and then records the new figure on
 * the bill, which serves as the starting point for the next change. The tier is summed afresh from
 * the bills table, so a bill must be written before update_tier can count it.
 */
#include "bills/loyalty.hpp"

#include <cmath>
#include <limits>

#include "bills/fields.hpp"
#include "db/bind.hpp"

namespace orv::bills {

std::int64_t loyalty_points_for(double total) {
  if (!std::isfinite(total)) return 0;
  // floor goes toward minus infinity: 2,999 gives 2 and -500 gives -1.
  const double points = std::floor(total / 1000.0);
  // 2^63 is exactly representable; anything at or beyond it does not fit.
  constexpr double kTop = 9223372036854775808.0;
  // Converting a double outside the 64-bit range is undefined behaviour, so both ends are clamped
  // before the cast.
  if (points >= kTop) return std::numeric_limits<std::int64_t>::max();
  if (points < -kTop) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(points);
}

std::string tier_for(double lifetime_sales) {
  // The limits are strict: exactly 1,000,000 is still "gold".
  if (lifetime_sales > 1'000'000) return "platinum";
  if (lifetime_sales > 500'000) return "gold";
  if (lifetime_sales > 100'000) return "silver";
  return "standard";
}

std::int64_t points_earned(const std::string& bill_type, const std::string& status, bool has_customer, double total) {
  if (bill_type != "GST Invoice" || status != "final" || !has_customer) return 0;
  // A negative total would floor to negative points; here it earns 0.
  return std::max<std::int64_t>(0, loyalty_points_for(total));
}

void add_loyalty_points(db::Connection& conn, const std::string& customer_id, std::int64_t points) {
  if (points == 0) return;
  // A customer with 3 points who loses 5 ends at 0, and a NULL balance counts as 0.
  db::execute(conn, "UPDATE customers SET loyalty_points = MAX(0, COALESCE(loyalty_points, 0) + ?1) WHERE id = ?2",
              {points, customer_id});
}

void update_tier(db::Connection& conn, const std::string& customer_id) {
  const double lifetime = read_or(conn, 0.0, [&] {
    auto st = db::prepare(conn,
                          "SELECT COALESCE(SUM(total), 0) FROM bills WHERE customer_id = ?1 AND bill_type IN "
                          "('GST Invoice', 'sale') AND COALESCE(status, 'final') = 'final'",
                          {customer_id});
    return st.step() ? st.column_double(0) : 0.0;
  });
  db::execute(conn, "UPDATE customers SET tier = ?1 WHERE id = ?2", {tier_for(lifetime), customer_id});
}

void settle_points(db::Connection& conn, const std::string& bill_id, const std::optional<std::string>& before_customer,
                   std::int64_t before, const std::optional<std::string>& customer, std::int64_t points) {
  if (before_customer == customer) {
    // A bill that goes from 5 points to 8 adds 3; an unchanged figure adds nothing.
    if (customer) add_loyalty_points(conn, *customer, points - before);
  } else {
    // When the bill moves to another customer, the old one loses the whole earlier award and the
    // new one gains the whole new one. Either side may be absent.
    if (before_customer) add_loyalty_points(conn, *before_customer, -before);
    if (customer) add_loyalty_points(conn, *customer, points);
  }
  db::execute(conn, "UPDATE bills SET points_awarded = ?1 WHERE id = ?2", {points, bill_id});
}

}  // namespace orv::bills
