#pragma once

#include <string>

namespace orv {

// A random version-4 UUID, lower-case with hyphens, e.g. "3f2b8c1e-9a4d-4e6f-b1c2-7d8e9f0a1b2c".
std::string new_uuid();

}  // namespace orv
