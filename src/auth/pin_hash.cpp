#include "auth/pin_hash.hpp"

#include <crypt.h>

#include <cstring>
#include <memory>
#include <stdexcept>

#include <sodium.h>

namespace orv::auth {
namespace {

constexpr unsigned long kCost = 12;

// crypt_data is about 32 KiB: keep it off the stack.
std::string run_crypt(const std::string& phrase, const char* setting) {
  auto data = std::make_unique<crypt_data>();
  std::memset(data.get(), 0, sizeof(crypt_data));
  const char* out = crypt_rn(phrase.c_str(), setting, data.get(), sizeof(crypt_data));
  if (!out || out[0] == '*') return {};
  return out;
}

}  // namespace

std::string hash_pin(std::string_view pin) {
  if (sodium_init() < 0) throw std::runtime_error("the random source could not be initialised");
  unsigned char salt[16];
  randombytes_buf(salt, sizeof salt);
  char setting[CRYPT_GENSALT_OUTPUT_SIZE];
  if (!crypt_gensalt_rn("$2b$", kCost, reinterpret_cast<const char*>(salt), sizeof salt, setting, sizeof setting)) {
    throw std::runtime_error("the PIN could not be hashed");
  }
  std::string hash = run_crypt(std::string(pin), setting);
  if (hash.empty()) throw std::runtime_error("the PIN could not be hashed");
  return hash;
}

bool verify_pin(std::string_view pin, std::string_view hash) {
  if (pin.find('\0') != std::string_view::npos || hash.size() != 60) return false;
  if (hash.substr(0, 4) != "$2b$" && hash.substr(0, 4) != "$2a$" && hash.substr(0, 4) != "$2y$") return false;
  const std::string stored(hash);
  const std::string computed = run_crypt(std::string(pin), stored.c_str());
  if (computed.size() != stored.size()) return false;
  return sodium_memcmp(computed.data(), stored.data(), stored.size()) == 0;
}

}  // namespace orv::auth
