#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace orv::devices::scanner {

inline constexpr const char* kPairingCodeFile = "mobile_pairing_token";

// Exactly 8 ASCII letters or digits.
bool is_pairing_code(std::string_view text);

// A new code: the first 8 hexadecimal digits of a random version-4 UUID.
std::string new_pairing_code();

struct LoadedCode {
  std::string code;
  std::optional<std::string> warning;  // the console line when a new code could not be saved
};

// The code kept in the data folder, or a new one written there in place of a missing,
// unreadable or malformed file.
LoadedCode load_or_create_pairing_code(const std::filesystem::path& data_dir);

// Writes `code` to the file in the data folder, readable by this user only. The file is
// replaced whole (a new file renamed over it): a failure leaves the earlier code in it.
// The system's reason on failure.
std::optional<std::string> save_pairing_code(const std::filesystem::path& data_dir, const std::string& code);

}  // namespace orv::devices::scanner
