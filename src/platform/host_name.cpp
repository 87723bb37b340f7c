/*
 * Reads the host name into a zeroed buffer one byte larger than the call may fill, so even a cut
 * name ends in a null.
 */
#include "platform/host_name.hpp"

#include <unistd.h>

#include <array>

namespace orv::platform {

std::optional<std::string> system_host_name() {
  std::array<char, 256> name{};
  if (::gethostname(name.data(), name.size() - 1) != 0) return std::nullopt;
  return std::string(name.data());
}

}  // namespace orv::platform
