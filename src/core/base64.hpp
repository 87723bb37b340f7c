#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace orv::base64 {

struct DecodeError {
  std::string message;
};

// Strict decoder for the standard alphabet with padding required. The error message names
// the first offending byte and its offset.
std::variant<std::vector<std::uint8_t>, DecodeError> decode(std::string_view text);

std::string encode(const std::uint8_t* data, std::size_t size);
inline std::string encode(std::string_view bytes) {
  return encode(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

}  // namespace orv::base64
