#include "platform/opener.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace orv::platform {

bool is_openable_url(std::string_view url) {
  const auto colon = url.find(':');
  // A colon in first place would mean an empty scheme.
  if (colon == std::string_view::npos || colon == 0) return false;
  std::string scheme(url.substr(0, colon));
  std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
  static constexpr std::array<std::string_view, 4> kSchemes{"http", "https", "mailto", "tel"};
  if (std::find(kSchemes.begin(), kSchemes.end(), scheme) == kSchemes.end()) return false;
  // Web addresses need the slashes, so "https:page" is refused; "tel:123" has none and passes.
  if ((scheme == "http" || scheme == "https") && url.substr(colon + 1, 2) != "//") return false;
  // No control characters or blanks: the address is handed to another program.
  return std::none_of(url.begin(), url.end(), [](unsigned char c) { return c < 0x21 || c == 0x7f; });
}

}  // namespace orv::platform
