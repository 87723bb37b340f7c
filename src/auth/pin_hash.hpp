#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orv::auth {

// bcrypt "$2b$", cost 12, a fresh 16-byte salt: the standard 60-character text.
std::string hash_pin(std::string_view pin);

// True when `pin` matches `hash` ($2b$, $2a$ and $2y$ forms). A hash that cannot be read, or a
// PIN with a NUL in it, never matches. Compared in constant time.
bool verify_pin(std::string_view pin, std::string_view hash);

// The sign-in check: `verify_pin` against `hash` when it is one that bcrypt can read; otherwise
// (no user, an inactive one, no hash or an unreadable one) the same work is done against a fixed
// cost-12 hash that nothing matches, and the answer is false, so that every refusal takes as
// long as a wrong PIN for a real user.
bool check_pin_evenly(std::string_view pin, std::optional<std::string_view> hash);

// How many bcrypt computations this process has run (hashing and verifying): a seam for tests.
std::uint64_t bcrypt_runs();

}  // namespace orv::auth
