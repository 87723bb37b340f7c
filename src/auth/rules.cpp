/*
 * Stateless checks and helpers for typed text, working byte by byte; the validators do not trim,
 * so callers do that first where outer blanks should be forgiven.
 */
#include "auth/rules.hpp"

#include <algorithm>

namespace orv::auth {

std::string trim_spaces(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return std::string(s);
}

bool valid_employee_id(std::string_view id) {
  if (id.empty() || id.size() > 32) return false;
  return std::all_of(id.begin(), id.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
  });
}

bool valid_pin(std::string_view pin) {
  if (pin.size() < 4 || pin.size() > 8) return false;
  return std::all_of(pin.begin(), pin.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool valid_name(std::string_view name) { return !name.empty() && name.size() <= 60; }

bool valid_user_name(std::string_view name) {
  return !name.empty() && character_count(name) <= 100 && !has_control_character(name);
}

std::size_t character_count(std::string_view text) {
  // UTF-8 continuation bytes (10xxxxxx) are skipped, so "é", stored as C3 A9, counts once.
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

bool has_control_character(std::string_view text) {
  // Without the cast, a signed char makes bytes from 0x80 up negative, hence below 0x20, and
  // accented names would be refused.
  return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

}  // namespace orv::auth
