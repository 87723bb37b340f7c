#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orv::auth {

// Blanks trimmed at both ends (spaces only, as typed into the forms).
std::string trim_spaces(std::string_view s);

// 1 to 32 ASCII letters, digits, '-' or '_' (already trimmed).
bool valid_employee_id(std::string_view id);
// 4 to 8 ASCII digits.
bool valid_pin(std::string_view pin);
// 1 to 60 bytes (already trimmed): the first super admin's name.
bool valid_name(std::string_view name);
// 1 to 100 characters without control characters (already trimmed): a user's name.
bool valid_user_name(std::string_view name);
// Characters (code points) of UTF-8 text.
std::size_t character_count(std::string_view text);
// Any byte below 0x20, or DEL.
bool has_control_character(std::string_view text);

// The users table's is_super_admin and is_active read one way everywhere: exactly the integer 1
// means yes; 0, 2, NULL, text all mean no. (SQL reads them as `= 1`.)
inline bool flag_set(std::optional<std::int64_t> value) { return value == 1; }
// The only values save_user accepts for them.
inline bool valid_flag(std::int64_t value) { return value == 0 || value == 1; }

}  // namespace orv::auth
