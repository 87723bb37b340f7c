#pragma once

#include <string>

#include "db/connection.hpp"

namespace orv::bills {

// The next SKU of a category in `year`: the prefix upper-cased, the year's last two digits, "-"
// and a running number of at least four digits (GOL26-0001), one above the highest stored SKU of
// that prefix and year. "%" and "_" in the prefix are matched as themselves.
std::string next_sku(db::Connection& conn, const std::string& category_prefix, int year);

}  // namespace orv::bills
