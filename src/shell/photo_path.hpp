#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace orv::shell {

// The file a page asks for under the photos folder, or nothing when the request names
// anything else: an absolute path, a `..` or `.` segment, a backslash or NUL, a file that
// does not exist, or a link that leads outside the folder. `relative` is already URL-decoded.
std::optional<std::filesystem::path> resolve_photo(const std::filesystem::path& photos_root, std::string_view relative);

// %XX decoding of a URL path; nothing for a malformed escape.
std::optional<std::string> percent_decode(std::string_view text);

}  // namespace orv::shell
