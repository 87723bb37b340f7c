#pragma once

#include <stdexcept>
#include <string>

namespace orv {

// An expected failure whose text is the command's answer. Throwing it is a shortcut for
// returning an error value: it never poisons a lock and the dispatcher passes its text on.
class CommandError : public std::runtime_error {
 public:
  explicit CommandError(const std::string& text) : std::runtime_error(text) {}
};

}  // namespace orv
