#include <gtest/gtest.h>

#include "core/base64.hpp"

using orv::base64::DecodeError;

namespace {

struct DecodeCase {
  const char* text;
  const char* bytes;  // nullptr when decoding must fail
  const char* error;
};

class Base64Decode : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(Base64Decode, DecodesOrNamesTheFault) {
  const auto& c = GetParam();
  auto result = orv::base64::decode(c.text);
  if (c.bytes) {
    ASSERT_TRUE(std::holds_alternative<std::vector<std::uint8_t>>(result)) << std::get<DecodeError>(result).message;
    const auto& bytes = std::get<std::vector<std::uint8_t>>(result);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), c.bytes);
  } else {
    ASSERT_TRUE(std::holds_alternative<DecodeError>(result));
    EXPECT_EQ(std::get<DecodeError>(result).message, c.error);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Base64Decode,
    ::testing::Values(DecodeCase{"", "", nullptr}, DecodeCase{"QQ==", "A", nullptr}, DecodeCase{"QUI=", "AB", nullptr},
                      DecodeCase{"QUJD", "ABC", nullptr}, DecodeCase{"SGVsbG8sIHdvcmxkIQ==", "Hello, world!", nullptr},
                      DecodeCase{"QQ", nullptr, "Invalid padding"},        // padding is required
                      DecodeCase{"QUI", nullptr, "Invalid padding"},
                      DecodeCase{"QQ=", nullptr, "Invalid padding"},
                      DecodeCase{"QUJD====", nullptr, "Invalid padding"},  // padding on a full group
                      DecodeCase{"Q===", nullptr, "Encoded text cannot have a 6-bit remainder."},
                      DecodeCase{"QR==", nullptr, "Invalid last symbol 82, offset 1."},
                      DecodeCase{"QQ=A", nullptr, "Invalid byte 65, offset 3."},   // data after padding
                      DecodeCase{"QU!D", nullptr, "Invalid byte 33, offset 2."},
                      DecodeCase{"QU-_", nullptr, "Invalid byte 45, offset 2."},   // URL-safe alphabet refused
                      DecodeCase{"QUJD\n", nullptr, "Invalid byte 10, offset 4."}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(Base64, EncodeRoundTripsEveryLength) {
  std::string bytes;
  for (int n = 0; n < 70; ++n) {
    auto decoded = orv::base64::decode(orv::base64::encode(bytes));
    ASSERT_TRUE(std::holds_alternative<std::vector<std::uint8_t>>(decoded)) << n;
    const auto& got = std::get<std::vector<std::uint8_t>>(decoded);
    EXPECT_EQ(std::string(got.begin(), got.end()), bytes);
    bytes.push_back(static_cast<char>(n * 37 + 200));
  }
}

}  // namespace
