#pragma once

#include <string>

namespace orv {

// Now, in local time without a zone: YYYY-MM-DDTHH:MM:SS.
std::string local_timestamp();

// "20260314-093005" from a local timestamp "2026-03-14T09:30:05".
std::string compact_stamp(const std::string& local_timestamp);

}  // namespace orv
