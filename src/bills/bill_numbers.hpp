#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orv::bills {

// An unsigned decimal number that fits in 64 bits; one leading "+" allowed.
std::optional<std::uint64_t> parse_unsigned(std::string_view text);

// A signed decimal number that fits in 64 bits; one leading "+" or "-" allowed.
std::optional<std::int64_t> parse_signed(std::string_view text);

// The series a bill number belongs to: "INV" for plain numbers, "EST" for "EST-" and a number,
// nothing for drafts ("DRAFT-…") and anything else. Only numbers with a series are freed for reuse.
std::optional<std::string> bill_series(std::string_view number);

}  // namespace orv::bills
