#pragma once

#include <string>

namespace orv {

// Now, in local time without a zone: YYYY-MM-DDTHH:MM:SS.
std::string local_timestamp();

}  // namespace orv
