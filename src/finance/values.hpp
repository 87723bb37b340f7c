#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace orv::finance {

using Json = nlohmann::json;

// A JSON number that is finite, or nothing (text, null, a missing key are no amount).
std::optional<double> finite_number(const Json& value);

// A stored JSON list (payments, instalments): NULL or blank text is an empty list; text that is not
// a JSON list is nothing, so that the caller refuses rather than write over what it cannot read.
std::optional<Json> stored_list(const std::optional<std::string>& text);

// The number at `key` of a list entry (integer or real); 0 otherwise.
double entry_number(const Json& entry, const char* key);

// Rupees to 2 decimals with Indian digit grouping: 1234567.5 → "12,34,567.50".
std::string indian_rupees(double rupees);

// True for a real calendar date written YYYY-MM-DD.
bool is_iso_date(const std::string& text);

}  // namespace orv::finance
