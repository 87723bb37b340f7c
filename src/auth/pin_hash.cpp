#include "auth/pin_hash.hpp"

#include <crypt.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <stdexcept>

#include <sodium.h>

namespace orv::auth {
namespace {

constexpr unsigned long kCost = 12;

// A cost-12 hash of a random PIN that was thrown away: verified against when there is no real
// hash to check, so that such a refusal costs as much as a wrong PIN.
constexpr std::string_view kDummyHash = "$2b$12$qx7MbXhL5yzKdxVZaXIWiuF3oufQwrNu4nySiZr.2aJzxBxfaT9PO";

std::atomic<std::uint64_t> runs{0};

bool readable_hash(std::string_view hash) {
  if (hash.size() != 60) return false;
  const auto prefix = hash.substr(0, 4);
  return prefix == "$2b$" || prefix == "$2a$" || prefix == "$2y$";
}

// crypt_data is about 32 KiB: keep it off the stack.
std::string run_crypt(const std::string& phrase, const char* setting) {
  runs.fetch_add(1, std::memory_order_relaxed);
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
  if (pin.find('\0') != std::string_view::npos || !readable_hash(hash)) return false;
  const std::string stored(hash);
  const std::string computed = run_crypt(std::string(pin), stored.c_str());
  if (computed.size() != stored.size()) return false;
  return sodium_memcmp(computed.data(), stored.data(), stored.size()) == 0;
}

bool check_pin_evenly(std::string_view pin, std::optional<std::string_view> hash) {
  if (hash && readable_hash(*hash)) return verify_pin(pin, *hash);
  (void)verify_pin(pin, kDummyHash);
  return false;
}

std::uint64_t bcrypt_runs() { return runs.load(std::memory_order_relaxed); }

}  // namespace orv::auth
