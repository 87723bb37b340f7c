#pragma once

#include <string>
#include <string_view>

namespace orv::auth {

// bcrypt "$2b$", cost 12, a fresh 16-byte salt: the standard 60-character text.
std::string hash_pin(std::string_view pin);

// True when `pin` matches `hash` ($2b$, $2a$ and $2y$ forms). A hash that cannot be read, or a
// PIN with a NUL in it, never matches. Compared in constant time.
bool verify_pin(std::string_view pin, std::string_view hash);

}  // namespace orv::auth
