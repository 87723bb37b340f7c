#pragma once

#include <chrono>
#include <string>

namespace orv::bills {

// `when` in local time as RFC 3339 with its UTC offset and only the fraction digits needed:
// none for a whole second, else 3, 6 or 9 (2025-01-31T14:05:09.123+05:30).
std::string movement_time(std::chrono::system_clock::time_point when);

}  // namespace orv::bills
