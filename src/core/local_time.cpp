/*
 * Writes the local time as text and shortens such text to a compact stamp.
 */
#include "core/local_time.hpp"

#include <ctime>

namespace orv {

std::string local_timestamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
  return text;
}

std::string compact_stamp(const std::string& t) {
  // YYYY-MM-DDTHH:MM:SS
  if (t.size() < 19) return t;
  // Skips the separators and drops anything after the seconds; shorter text was returned unchanged
  // above.
  return t.substr(0, 4) + t.substr(5, 2) + t.substr(8, 2) + "-" + t.substr(11, 2) + t.substr(14, 2) + t.substr(17, 2);
}

}  // namespace orv
