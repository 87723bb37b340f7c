/*
 * Turns random bytes from libsodium into hex text.
 */
#include "core/random.hpp"

#include <stdexcept>
#include <vector>

#include <sodium.h>

namespace orv {

std::string random_hex(std::size_t bytes) {
  // Repeated calls are fine: sodium_init returns 1 when already initialised.
  if (sodium_init() < 0) throw std::runtime_error("libsodium could not be initialised");
  std::vector<unsigned char> raw(bytes);
  randombytes_buf(raw.data(), raw.size());
  // The extra character holds the NUL that sodium_bin2hex writes.
  std::string hex(bytes * 2 + 1, '\0');
  sodium_bin2hex(hex.data(), hex.size(), raw.data(), raw.size());
  hex.pop_back();
  return hex;
}

}  // namespace orv
