/*
 * Makes random UUIDs with libuuid.
 */
#include "core/uuid.hpp"

#include <uuid/uuid.h>

namespace orv {

std::string new_uuid() {
  uuid_t raw;
  uuid_generate_random(raw);
  // 36 characters and the closing NUL.
  char text[37];
  uuid_unparse_lower(raw, text);
  return text;
}

}  // namespace orv
