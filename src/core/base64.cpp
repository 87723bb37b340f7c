/*
 * Converts between bytes and base64 text, strictly in the reading direction. decode checks the
 * symbols, then the length and padding, and only then gathers bits into bytes, so the later steps
 * can rely on every symbol having a value. encode writes the one form decode accepts: full
 * padding, and zero in the unused bits of the last symbol.
 */
#include "core/base64.hpp"

#include <array>

#include <fmt/format.h>

namespace orv::base64 {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<int, 256> make_table() {
  std::array<int, 256> t{};
  // -1 marks a byte outside the alphabet; decode tests for it before it uses a value.
  for (auto& v : t) v = -1;
  for (int i = 0; i < 64; ++i) t[static_cast<unsigned char>(kAlphabet[i])] = i;
  return t;
}
constexpr auto kTable = make_table();

DecodeError invalid_byte(std::size_t offset, char c) {
  // The inner cast matters where char is signed: byte 200 would otherwise show as a huge number.
  return {fmt::format("Invalid byte {}, offset {}.", static_cast<unsigned>(static_cast<unsigned char>(c)), offset)};
}

}  // namespace

std::variant<std::vector<std::uint8_t>, DecodeError> decode(std::string_view text) {
  std::vector<std::uint8_t> out;
  out.reserve(text.size() / 4 * 3);
  const std::size_t n = text.size();

  // Data symbols end at the first '='; only '=' may follow, and at most two of them.
  std::size_t data_len = n;
  for (std::size_t i = 0; i < n; ++i) {
    if (text[i] == '=') {
      data_len = i;
      break;
    }
    if (kTable[static_cast<unsigned char>(text[i])] < 0) return invalid_byte(i, text[i]);
  }
  for (std::size_t i = data_len; i < n; ++i) {
    if (text[i] != '=') return invalid_byte(i, text[i]);
  }
  const std::size_t pad = n - data_len;
  // One symbol beyond a group of four carries 6 bits, too few for a byte.
  if (data_len % 4 == 1) return DecodeError{"Encoded text cannot have a 6-bit remainder."};
  // The padding must fill the last group exactly: 2 symbols need "==", 3 need "=", and a full
  // group needs none, so "QUJD====" is refused.
  if (n % 4 != 0 || pad > 2 || (pad > 0 && pad != (4 - data_len % 4) % 4)) return DecodeError{"Invalid padding"};

  // Each symbol adds 6 bits, and a byte leaves once 8 are there. For "QQ==" both symbols are 16:
  // acc is 1040 with 12 bits, 1040 >> 4 gives 65 ("A"), and 4 zero bits remain. High bits shifted
  // out of acc belong to bytes already written.
  std::uint32_t acc = 0;
  int bits = 0;
  for (std::size_t i = 0; i < data_len; ++i) {
    acc = (acc << 6) | static_cast<std::uint32_t>(kTable[static_cast<unsigned char>(text[i])]);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<std::uint8_t>((acc >> bits) & 0xFF));
    }
  }
  // The bits left over after the last whole byte must be zero, else the text is not canonical.
  if (bits > 0 && (acc & ((1u << bits) - 1)) != 0) {
    // "QR==" ends here: R is 17, so the 4 spare bits hold 1. The offset is that of the last symbol
    // before the padding.
    return DecodeError{fmt::format("Invalid last symbol {}, offset {}.",
                                   static_cast<unsigned>(static_cast<unsigned char>(text[data_len - 1])), data_len - 1)};
  }
  return out;
}

std::string encode(const std::uint8_t* data, std::size_t size) {
  std::string out;
  out.reserve((size + 2) / 3 * 4);
  std::size_t i = 0;
  // Comparing i + 2 with size, not i with size - 2, avoids wrapping below zero for inputs shorter
  // than 2 bytes.
  for (; i + 2 < size; i += 3) {
    const std::uint32_t v = (data[i] << 16) | (data[i + 1] << 8) | data[i + 2];
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += kAlphabet[v & 63];
  }
  if (i + 1 == size) {
    // One byte left gives two symbols: 65 becomes 16 and 16, "QQ==".
    const std::uint32_t v = data[i] << 16;
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += "==";
  } else if (i + 2 == size) {
    const std::uint32_t v = (data[i] << 16) | (data[i + 1] << 8);
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += '=';
  }
  return out;
}

}  // namespace orv::base64
