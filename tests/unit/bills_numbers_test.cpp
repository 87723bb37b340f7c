/*
 * Checks, without a database, the rules that read a bill number's series, parse signed numbers and
 * turn totals into loyalty points and tiers. Each test walks a table whose rows sit mostly at the
 * edges of a rule.
 */
#include <gtest/gtest.h>

#include <limits>

#include "bills/bill_numbers.hpp"
#include "bills/loyalty.hpp"

using namespace orv;

namespace {

TEST(BillNumbers, SeriesOfABillNumber) {
  // Digits must fit an unsigned 64-bit number, so one past 18446744073709551615 has no series. A
  // draft has none even when its suffix is numeric.
  struct Case {
    const char* number;
    std::optional<std::string> series;
  } cases[] = {
      {"1042", "INV"},
      {"+1042", "INV"},
      {"0", "INV"},
      {"EST-17", "EST"},
      {"EST-+17", "EST"},
      {"18446744073709551615", "INV"},
      {"18446744073709551616", std::nullopt},
      {"EST-18446744073709551616", std::nullopt},
      {"DRAFT-3F2A9C01", std::nullopt},
      {"DRAFT-123", std::nullopt},
      {"EST-", std::nullopt},
      {"EST-1a", std::nullopt},
      {"-5", std::nullopt},
      {"", std::nullopt},
      {"+", std::nullopt},
      {"PUR-9", std::nullopt},
      {"12 ", std::nullopt},
      {"est-3", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(bills::bill_series(c.number), c.series) << c.number;
}

TEST(BillNumbers, SignedNumbers) {
  EXPECT_EQ(bills::parse_signed("42"), 42);
  EXPECT_EQ(bills::parse_signed("+42"), 42);
  EXPECT_EQ(bills::parse_signed("-42"), -42);
  EXPECT_EQ(bills::parse_signed("9223372036854775807"), std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ(bills::parse_signed("-9223372036854775808"), std::numeric_limits<std::int64_t>::min());
  // One past the largest signed 64-bit value gives nothing instead of wrapping round.
  for (const char* bad : {"9223372036854775808", "", "-", "+", "1.5", " 1", "--1", "0x10"}) {
    EXPECT_EQ(bills::parse_signed(bad), std::nullopt) << bad;
  }
}

TEST(BillLoyalty, PointsAndTiers) {
  // Points round down, so −1 gives −1, not 0. A huge total stops at the largest integer, while
  // infinity and NaN give 0.
  struct Points {
    double total;
    std::int64_t points;
  } points[] = {{199999, 199},
                {999, 0},
                {1000, 1},
                {2500, 2},
                {-1, -1},
                {1e30, std::numeric_limits<std::int64_t>::max()},
                {std::numeric_limits<double>::infinity(), 0},
                {std::numeric_limits<double>::quiet_NaN(), 0}};
  for (const auto& p : points) EXPECT_EQ(bills::loyalty_points_for(p.total), p.points) << p.total;

  // The limits belong to the lower tier: 100,000 is still standard.
  struct Tier {
    double sum;
    const char* tier;
  } tiers[] = {{100000, "standard"}, {100000.01, "silver"},   {500000, "silver"}, {500001, "gold"},
               {1000000, "gold"},    {1000000.5, "platinum"}, {0, "standard"}};
  for (const auto& t : tiers) EXPECT_EQ(bills::tier_for(t.sum), t.tier) << t.sum;
}

}  // namespace
