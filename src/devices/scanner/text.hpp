#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace orv::devices::scanner {

// `bytes` as UTF-8, every byte that is not part of a well-formed sequence replaced by U+FFFD.
std::string valid_utf8(std::string_view bytes);

// Unicode blanks (the White_Space property) removed from both ends of UTF-8 text.
std::string trim_blanks(std::string_view text);

// Text that came from outside (a phone, the environment) made fit to show: control characters
// (U+0000–U+001F, U+007F–U+009F) removed, at most `max_chars` characters kept, blanks trimmed.
std::string clean_text(std::string_view text, std::size_t max_chars);

}  // namespace orv::devices::scanner
