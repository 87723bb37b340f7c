#include "bills/bill_numbers.hpp"

#include <limits>

namespace orv::bills {
namespace {

// Digits only, at least one; nothing when the value passes `limit`.
std::optional<std::uint64_t> digits(std::string_view text, std::uint64_t limit) {
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    const auto d = static_cast<std::uint64_t>(c - '0');
    if (value > (limit - d) / 10) return std::nullopt;
    value = value * 10 + d;
  }
  return value;
}

}  // namespace

std::optional<std::uint64_t> parse_unsigned(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  return digits(text, std::numeric_limits<std::uint64_t>::max());
}

std::optional<std::int64_t> parse_signed(std::string_view text) {
  constexpr auto max = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  const auto magnitude = digits(text, negative ? max + 1 : max);
  if (!magnitude) return std::nullopt;
  if (negative)
    return *magnitude == max + 1 ? std::numeric_limits<std::int64_t>::min() : -static_cast<std::int64_t>(*magnitude);
  return static_cast<std::int64_t>(*magnitude);
}

std::optional<std::string> bill_series(std::string_view number) {
  if (number.starts_with("DRAFT-")) return std::nullopt;
  if (number.starts_with("EST-")) {
    if (parse_unsigned(number.substr(4))) return "EST";
    return std::nullopt;
  }
  if (parse_unsigned(number)) return "INV";
  return std::nullopt;
}

}  // namespace orv::bills
