#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/data_folder.hpp"

namespace orv::devices::scanner {

using HostNameLookup = std::function<std::optional<std::string>()>;

// The name phones show for this computer: COMPUTERNAME, else HOSTNAME, else the system's host
// name; control characters removed, at most 40 characters, blanks trimmed; "Orvenil Desktop"
// when nothing is left.
std::string desktop_name(const platform::EnvLookup& env, const HostNameLookup& host_name);

}  // namespace orv::devices::scanner
