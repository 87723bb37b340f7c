#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "db/connection.hpp"

// Fills an empty shop with years of realistic, self-consistent history: customers, stock, bills
// priced the way the desk prices them, old-metal purchases, loans, schemes, job work, repairs,
// challans and an audit trail. The same seed and end date give the same file.
namespace orv::seed {

struct Scale {
  std::string name;
  int days = 0;
  int customers = 0, items = 0, bills = 0, urd_purchases = 0, vendors = 0;
  int karigars = 0, karigar_jobs = 0, repairs = 0, girvi = 0, schemes = 0, enrolments = 0, challans = 0;
  int staff = 0;
};

// "tiny", "small" or "five-year".
std::optional<Scale> scale_named(std::string_view name);

struct SeedOptions {
  Scale scale;
  std::uint64_t seed = 1;
  std::string until;  // last day of the history, YYYY-MM-DD
  std::string pin;    // every seeded user's PIN
  std::function<void(std::string_view)> progress;  // one line per step
};

struct SeedSummary {
  std::int64_t customers = 0, items = 0, bills = 0, urd_purchases = 0, stock_movements = 0;
  std::int64_t rates = 0, girvi = 0, enrolments = 0, karigar_jobs = 0, repairs = 0, challans = 0, audit = 0;
};

// Refused (std::runtime_error) when the file already holds customers, bills, items or more than
// one user: seeding never mixes made-up history into a real shop.
SeedSummary seed_shop(db::Connection& conn, const SeedOptions& options);

// Day arithmetic on proleptic Gregorian dates, independent of the machine's zone.
std::int64_t days_from_civil(int y, unsigned m, unsigned d);
std::string civil_text(std::int64_t day);                  // YYYY-MM-DD
std::optional<std::int64_t> parse_day(std::string_view text);  // YYYY-MM-DD

}  // namespace orv::seed
