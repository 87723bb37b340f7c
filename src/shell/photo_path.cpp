/*
 * Turns the text of a photo request into a file on disk in two steps. percent_decode undoes the
 * URL escapes, then resolve_photo tests the decoded text and the file it leads to. The order
 * matters: an escaped %2E%2E shows up as a dot segment only once decoded.
 */
#include "shell/photo_path.hpp"

namespace orv::shell {
namespace fs = std::filesystem;

std::optional<fs::path> resolve_photo(const fs::path& photos_root, std::string_view relative) {
  if (relative.empty() || relative.front() == '/') return std::nullopt;
  if (relative.find('\\') != std::string_view::npos || relative.find('\0') != std::string_view::npos) {
    return std::nullopt;
  }
  std::string_view rest = relative;
  while (!rest.empty()) {
    const auto slash = rest.find('/');
    const auto segment = rest.substr(0, slash);
    if (segment == ".." || segment == ".") return std::nullopt;
    rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
  }

  std::error_code ec;
  // The root is resolved too, or a root reached through a link would never match the resolved
  // file.
  const fs::path root = fs::canonical(photos_root, ec);
  if (ec) return std::nullopt;
  const fs::path file = fs::canonical(root / fs::path(relative), ec);  // follows every link
  if (ec || !fs::is_regular_file(file, ec)) return std::nullopt;

  // Inside the folder means the root's components are a prefix of the file's.
  auto r = root.begin();
  auto f = file.begin();
  // Comparing whole components keeps /data/photos-old/a.jpg out of /data/photos, where a plain
  // text prefix would let it in.
  for (; r != root.end(); ++r, ++f) {
    if (f == file.end() || *r != *f) return std::nullopt;
  }
  return file;
}

std::optional<std::string> percent_decode(std::string_view text) {
  auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    if (i + 2 >= text.size()) return std::nullopt;
    const int hi = hex(text[i + 1]), lo = hex(text[i + 2]);
    if (hi < 0 || lo < 0) return std::nullopt;
    // For %2F, hi is 2 and lo is 15, giving 47, the slash.
    out += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  return out;
}

}  // namespace orv::shell
