#include "devices/printers/jobs.hpp"

#include <limits>

#include <fmt/format.h>

#include "core/error.hpp"
#include "ipc/args.hpp"

namespace orv::devices::printers {
namespace {

using ipc::ArgKind;

[[noreturn]] void invalid(const std::string& command, const std::string& key, const std::string& message) {
  throw CommandError(fmt::format("invalid args `{}` for command `{}`: {}", key, command, message));
}

// A field of a nested object, checked as the reader checks top-level arguments.
const Json* field(const std::string& command, const Json& object, const std::string& key, ArgKind kind,
                  bool required) {
  if (auto err = ipc::check_arg(command, object, {key, kind, required})) throw CommandError(*err);
  const auto it = object.find(key);
  return it == object.end() || it->is_null() ? nullptr : &*it;
}

std::string required_text(const std::string& command, const Json& object, const std::string& key) {
  return field(command, object, key, ArgKind::String, true)->get<std::string>();
}

// An optional whole number within [0, max].
std::optional<std::uint64_t> whole(const std::string& command, const Json& object, const std::string& key,
                                   std::uint64_t max, const char* expected) {
  const Json* v = field(command, object, key, ArgKind::Integer, false);
  if (!v) return std::nullopt;
  // Parsed JSON holds non-negative numbers as unsigned; built JSON may hold them signed.
  const bool negative = !v->is_number_unsigned() && v->get<std::int64_t>() < 0;
  if (!negative && v->get<std::uint64_t>() <= max) return v->get<std::uint64_t>();
  invalid(command, key, fmt::format("invalid value: integer `{}`, expected {}", v->dump(), expected));
}

}  // namespace

RawTarget decode_raw_target(const std::string& command, const Json& target) {
  const std::string kind = required_text(command, target, "kind");
  if (kind == "system") return SystemTarget{required_text(command, target, "printer")};
  if (kind == "network") {
    NetworkTarget t{required_text(command, target, "host")};
    if (auto port = whole(command, target, "port", 65535, "a port number from 0 to 65535")) {
      t.port = static_cast<std::uint16_t>(*port);
    }
    return t;
  }
  if (kind == "serial") {
    SerialTarget t{required_text(command, target, "port")};
    constexpr auto kMax = std::numeric_limits<std::uint32_t>::max();
    if (auto baud = whole(command, target, "baud", kMax, "a baud rate from 0 to 4294967295")) {
      t.baud = static_cast<std::uint32_t>(*baud);
    }
    return t;
  }
  invalid(command, "kind", fmt::format("unknown variant `{}`, expected one of `system`, `network`, `serial`", kind));
}

HtmlJob decode_html_job(const std::string& command, const Json& job) {
  HtmlJob out;
  out.html = required_text(command, job, "html");
  if (const Json* p = field(command, job, "printer", ArgKind::String, false)) out.printer = p->get<std::string>();
  out.width_mm = field(command, job, "pageWidthMm", ArgKind::Number, true)->get<double>();
  out.height_mm = field(command, job, "pageHeightMm", ArgKind::Number, true)->get<double>();
  if (const Json* l = field(command, job, "landscape", ArgKind::Boolean, false)) out.landscape = l->get<bool>();
  out.copies = whole(command, job, "copies", std::numeric_limits<std::uint64_t>::max(), "a whole number of copies");
  return out;
}

}  // namespace orv::devices::printers
