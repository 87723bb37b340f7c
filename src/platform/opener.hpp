#pragma once

#include <string_view>

namespace orv::platform {

// Web, mail and phone addresses go to the system's handlers; nothing else leaves the app.
bool is_openable_url(std::string_view url);

}  // namespace orv::platform
