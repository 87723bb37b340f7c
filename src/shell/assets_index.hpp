#pragma once

#include <span>
#include <string_view>

namespace orv::shell {

struct EmbeddedFile {
  std::string_view path;
  const char* begin;
  const char* end;
};

// Generated at build time from the front-end bundle.
std::span<const EmbeddedFile> embedded_assets();

}  // namespace orv::shell
