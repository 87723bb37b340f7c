/*
 * Checks a call's JSON arguments against their declared kinds and reads them out as C++ values.
 * One check decides whether a value is acceptable and words the refusal; it runs over a command's
 * whole declaration list before the handler starts, and again inside the Args getters, which throw
 * that same text as CommandError. Nothing here changes the argument object, so references handed
 * out by the JSON getters stay good as long as the Args they came from.
 */
#include "ipc/args.hpp"

#include <fmt/format.h>

#include "core/error.hpp"

namespace orv::ipc {
namespace {

const char* expected_text(ArgKind kind) {
  switch (kind) {
    case ArgKind::String: return "a string";
    case ArgKind::Integer: return "an integer";
    case ArgKind::Number: return "a number";
    case ArgKind::Boolean: return "a boolean";
    case ArgKind::Object: return "an object";
    case ArgKind::Array: return "a list";
    case ArgKind::Any: return "any value";
  }
  return "a value";
}

std::string describe(const Json& v) {
  switch (v.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return fmt::format("boolean `{}`", v.get<bool>());
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: return fmt::format("integer `{}`", v.dump());
    case Json::value_t::number_float: return fmt::format("floating point `{}`", v.dump());
    case Json::value_t::string: {
      auto s = v.get<std::string>();
      // The cut counts bytes, not characters: a 61-byte string keeps its first 60 bytes plus the
      // ellipsis, and a multi-byte character on that edge is split.
      if (s.size() > 60) s = s.substr(0, 60) + "…";
      // Dumping adds the quotes and escapes. The replace handler turns a split character, or bytes
      // that were already invalid, into U+FFFD; the default handler would throw while the error
      // text is being built.
      return fmt::format("string {}", Json(s).dump(-1, ' ', false, Json::error_handler_t::replace));
    }
    case Json::value_t::array: return "sequence";
    case Json::value_t::object: return "map";
    default: return "value";
  }
}

bool matches(const Json& v, ArgKind kind) {
  switch (kind) {
    case ArgKind::String: return v.is_string();
    // True for signed and unsigned values alike, but 3.0 is held as floating point and refused
    // here, while Number accepts both.
    case ArgKind::Integer: return v.is_number_integer();
    case ArgKind::Number: return v.is_number();
    case ArgKind::Boolean: return v.is_boolean();
    case ArgKind::Object: return v.is_object();
    case ArgKind::Array: return v.is_array();
    case ArgKind::Any: return true;
  }
  return false;
}

std::string missing_key(const std::string& command, const std::string& key) {
  return fmt::format("command {} missing required key {}", command, key);
}

std::string invalid_arg(const std::string& command, const std::string& key, const std::string& message) {
  return fmt::format("invalid args `{}` for command `{}`: {}", key, command, message);
}

}  // namespace

std::optional<std::string> check_arg(const std::string& command, const Json& args, const ArgSpec& spec) {
  // Arguments that are not an object have no keys, so the key counts as absent: a required one
  // gives the missing-key text, an optional one passes.
  const auto it = args.is_object() ? args.find(spec.key) : args.end();
  const bool absent = !args.is_object() || it == args.end();
  if (absent) {
    if (spec.required) return missing_key(command, spec.key);
    return std::nullopt;
  }
  const Json& v = *it;
  // Null stands for absence only when the argument is optional. A required String sent as null
  // goes on to the kind check and is answered with "invalid type: null, expected a string".
  if (v.is_null() && !spec.required) return std::nullopt;
  // A required Any must be present but may be null: {"x": null} passes for key x, {} does not.
  if (spec.kind == ArgKind::Any && spec.required && v.is_null()) return std::nullopt;
  if (!matches(v, spec.kind)) {
    return invalid_arg(command, spec.key,
                       fmt::format("invalid type: {}, expected {}", describe(v), expected_text(spec.kind)));
  }
  return std::nullopt;
}

std::optional<std::string> check_args(const std::string& command, const Json& args,
                                      const std::vector<ArgSpec>& specs) {
  for (const auto& spec : specs) {
    // Keys that no spec names are not looked at, so extra arguments pass without an error.
    if (auto err = check_arg(command, args, spec)) return err;
  }
  return std::nullopt;
}

const Json* Args::present(const std::string& key, ArgKind kind) const {
  // Checked as optional, so absence and null get through and only a value of the wrong kind
  // throws. Both then come back as nullptr, which the opt_ getters turn into an empty result.
  if (auto err = check_arg(command_, object_, {key, kind, false})) throw CommandError(*err);
  if (!object_.is_object()) return nullptr;
  auto it = object_.find(key);
  if (it == object_.end() || it->is_null()) return nullptr;
  return &*it;
}

const Json& Args::need(const std::string& key, ArgKind kind) const {
  if (auto err = check_arg(command_, object_, {key, kind, true})) throw CommandError(*err);
  // The check above has already established that this is an object holding the key, so at() finds
  // it.
  return object_.at(key);
}

std::string Args::str(const std::string& key) const { return need(key, ArgKind::String).get<std::string>(); }
std::int64_t Args::integer(const std::string& key) const { return need(key, ArgKind::Integer).get<std::int64_t>(); }
double Args::number(const std::string& key) const { return need(key, ArgKind::Number).get<double>(); }
bool Args::boolean(const std::string& key) const { return need(key, ArgKind::Boolean).get<bool>(); }
const Json& Args::json(const std::string& key) const { return need(key, ArgKind::Any); }

std::optional<std::string> Args::opt_str(const std::string& key) const {
  const Json* v = present(key, ArgKind::String);
  return v ? std::optional(v->get<std::string>()) : std::nullopt;
}
std::optional<std::int64_t> Args::opt_integer(const std::string& key) const {
  const Json* v = present(key, ArgKind::Integer);
  return v ? std::optional(v->get<std::int64_t>()) : std::nullopt;
}
std::optional<double> Args::opt_number(const std::string& key) const {
  const Json* v = present(key, ArgKind::Number);
  return v ? std::optional(v->get<double>()) : std::nullopt;
}
std::optional<bool> Args::opt_boolean(const std::string& key) const {
  const Json* v = present(key, ArgKind::Boolean);
  return v ? std::optional(v->get<bool>()) : std::nullopt;
}
const Json& Args::opt_json(const std::string& key) const {
  // Static because a reference is returned: a local null would be gone before the caller read it.
  static const Json kNull = nullptr;
  const Json* v = present(key, ArgKind::Any);
  return v ? *v : kNull;
}

}  // namespace orv::ipc
