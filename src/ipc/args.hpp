#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ipc/result.hpp"

namespace orv::ipc {

enum class ArgKind { String, Integer, Number, Boolean, Object, Array, Any };

struct ArgSpec {
  std::string key;  // camelCase, as the front end sends it
  ArgKind kind;
  bool required;
};

inline ArgSpec required(std::string key, ArgKind kind) { return {std::move(key), kind, true}; }
// Optional arguments accept null as well as absence.
inline ArgSpec optional(std::string key, ArgKind kind) { return {std::move(key), kind, false}; }

// The error text for one argument of `command`, or nothing when the argument is acceptable.
std::optional<std::string> check_arg(const std::string& command, const Json& args, const ArgSpec& spec);

// The first error over all declared arguments, in declaration order.
std::optional<std::string> check_args(const std::string& command, const Json& args, const std::vector<ArgSpec>& specs);

// Read access to a call's argument object. The getters check the value again and throw
// CommandError with the reader's texts, so a handler can never read past a bad value.
class Args {
 public:
  Args(std::string command, Json object) : command_(std::move(command)), object_(std::move(object)) {}

  const std::string& command() const { return command_; }
  const Json& raw() const { return object_; }

  std::string str(const std::string& key) const;
  std::int64_t integer(const std::string& key) const;
  double number(const std::string& key) const;
  bool boolean(const std::string& key) const;
  // Any JSON value, including objects and arrays; required.
  const Json& json(const std::string& key) const;

  std::optional<std::string> opt_str(const std::string& key) const;
  std::optional<std::int64_t> opt_integer(const std::string& key) const;
  std::optional<double> opt_number(const std::string& key) const;
  std::optional<bool> opt_boolean(const std::string& key) const;
  // Null when absent.
  const Json& opt_json(const std::string& key) const;

 private:
  const Json* present(const std::string& key, ArgKind kind) const;
  const Json& need(const std::string& key, ArgKind kind) const;

  std::string command_;
  Json object_;
};

}  // namespace orv::ipc
