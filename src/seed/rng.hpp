#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <string_view>
#include <string>

namespace orv::seed {

// A small generator whose output depends on the seed alone (not on the standard library's
// distributions), so a seeded shop is the same on every machine.
class Rng {
 public:
  explicit Rng(std::uint64_t seed) : state_(seed) {}

  std::uint64_t next() {  // splitmix64
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  // Uniform in [0, 1).
  double unit() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }
  // Uniform whole number in [lo, hi].
  std::int64_t between(std::int64_t lo, std::int64_t hi) {
    return lo + static_cast<std::int64_t>(next() % static_cast<std::uint64_t>(hi - lo + 1));
  }
  double real(double lo, double hi) { return lo + (hi - lo) * unit(); }
  bool chance(double p) { return unit() < p; }
  template <class Container>
  const auto& pick(const Container& c) {
    return c[static_cast<std::size_t>(next() % std::size(c))];
  }
  template <class T>
  T pick(std::initializer_list<T> list) {
    return *(list.begin() + static_cast<std::ptrdiff_t>(next() % list.size()));
  }
  // A version-4 UUID text made from this generator.
  std::string uuid();
  // `n` characters from `alphabet`.
  std::string chars(std::size_t n, std::string_view alphabet);

 private:
  std::uint64_t state_;
};

inline std::string Rng::uuid() {
  static constexpr char kHex[] = "0123456789abcdef";
  const std::uint64_t a = next(), b = next();
  std::string out(36, '-');
  int nibble = 0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (i == 8 || i == 13 || i == 18 || i == 23) continue;
    const std::uint64_t word = nibble < 16 ? a : b;
    int value = static_cast<int>((word >> ((nibble % 16) * 4)) & 0xF);
    if (i == 14) value = 4;                       // version
    if (i == 19) value = 8 | (value & 0x3);       // variant
    out[i] = kHex[value];
    ++nibble;
  }
  return out;
}

inline std::string Rng::chars(std::size_t n, std::string_view alphabet) {
  std::string out(n, ' ');
  for (auto& c : out) c = alphabet[next() % alphabet.size()];
  return out;
}

}  // namespace orv::seed
