#pragma once

#include <string>

#include <fmt/format.h>

namespace orv::devices::printers {

// One of the texts of messages.hpp with its values filled in.
template <class... Args>
std::string text(const char* message, const Args&... args) {
  return fmt::format(fmt::runtime(message), args...);
}

}  // namespace orv::devices::printers
