#pragma once

#include <cstddef>
#include <string>

namespace orv {

// Hex text of `bytes` random bytes from the system's secure source.
std::string random_hex(std::size_t bytes);

}  // namespace orv
