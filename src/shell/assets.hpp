#pragma once

#include <optional>
#include <string_view>

namespace orv::shell {

struct Asset {
  std::string_view path;  // relative to the bundle root, e.g. "index.html", "assets/main-x.js"
  std::string_view bytes;
};

// A file of the built front end embedded in the executable.
std::optional<Asset> find_asset(std::string_view path);

std::string_view content_type_for(std::string_view path);

}  // namespace orv::shell
