#pragma once

#include <optional>
#include <string>

namespace orv::platform {

// The computer's host name as the system reports it (gethostname).
std::optional<std::string> system_host_name();

}  // namespace orv::platform
