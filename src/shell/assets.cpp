/*
 * Finds front-end files built into the executable by exact path and picks a content type from a
 * path's ending, as two independent lookups that copy no file bytes.
 */
#include "shell/assets.hpp"

#include <array>
#include <utility>

#include "shell/assets_index.hpp"

namespace orv::shell {

std::optional<Asset> find_asset(std::string_view path) {
  for (const auto& entry : embedded_assets()) {
    // The bytes are a view from begin up to, but not including, end, so they may contain zeros.
    if (entry.path == path) return Asset{entry.path, std::string_view(entry.begin, entry.end - entry.begin)};
  }
  return std::nullopt;
}

std::string_view content_type_for(std::string_view path) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 16> kTypes{{
      {".html", "text/html; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"},
      {".mjs", "text/javascript; charset=utf-8"},
      {".css", "text/css; charset=utf-8"},
      {".json", "application/json"},
      {".svg", "image/svg+xml"},
      {".png", "image/png"},
      {".jpg", "image/jpeg"},
      {".jpeg", "image/jpeg"},
      {".webp", "image/webp"},
      {".gif", "image/gif"},
      {".ico", "image/x-icon"},
      {".woff", "font/woff"},
      {".woff2", "font/woff2"},
      {".ttf", "font/ttf"},
      {".wasm", "application/wasm"},
  }};
  for (const auto& [ext, type] : kTypes) {
    // The match is case-sensitive and includes the dot, so "a.mjs" cannot match ".js" and "A.PNG"
    // gets the fallback type.
    if (path.size() >= ext.size() && path.substr(path.size() - ext.size()) == ext) return type;
  }
  return "application/octet-stream";
}

}  // namespace orv::shell
