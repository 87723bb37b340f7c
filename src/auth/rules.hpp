#pragma once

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
// 1 to 60 bytes (already trimmed).
bool valid_name(std::string_view name);

}  // namespace orv::auth
