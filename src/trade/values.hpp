#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "db/connection.hpp"

namespace orv::trade {

using Json = nlohmann::json;

// The most a typed value may be, so that a slip of the finger is refused rather than stored.
inline constexpr double kMaxWeightGrams = 1'000'000;
inline constexpr double kMaxRate = 10'000'000;
inline constexpr double kMaxQuantity = 100'000;
inline constexpr double kMaxAmount = 100'000'000;  // one labour charge, one repair cost
inline constexpr std::size_t kMaxPurchaseLines = 500;

// A typed value: a JSON number from 0 to `max`. Missing or null takes `fallback` when there is one.
// Anything else throws CommandError naming `field` ("VALIDATION_ERROR: Rate must be …").
double checked_number(const Json& value, const char* field, double max, std::optional<double> fallback = 0.0);

// Grams rounded to the milligram.
double to_milligrams(double grams);
// Grams as whole milligrams, for comparing weights exactly.
long long milligrams(double grams);

// `max` written with Indian digit grouping and no decimals: 10000000 → "1,00,00,000".
std::string grouped_whole(double max);

// A new id `prefix` + the milliseconds since 1970, moved on a millisecond while `table` already
// holds it (two saves in the same millisecond must not collide). `table` is a fixed name.
std::string new_time_id(db::Connection& conn, const char* prefix, const char* table);

// Now in local time as YYYY-MM-DD HH:MM:SS.
std::string local_date_time();

}  // namespace orv::trade
