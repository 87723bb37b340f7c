// libFuzzer: arbitrary bytes as a command's argument text, read the way every transport reads
// it and checked the way the dispatcher checks it, then handed to the argument reader.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/error.hpp"
#include "core/json_bounds.hpp"
#include "ipc/args.hpp"
#include "ipc/result.hpp"

namespace {

using orv::ipc::ArgKind;
using orv::ipc::ArgSpec;

const std::vector<ArgSpec> kSpecs = {
    orv::ipc::required("token", ArgKind::String),  orv::ipc::optional("id", ArgKind::String),
    orv::ipc::required("count", ArgKind::Integer), orv::ipc::optional("rate", ArgKind::Number),
    orv::ipc::optional("allow", ArgKind::Boolean), orv::ipc::optional("data", ArgKind::Object),
    orv::ipc::optional("list", ArgKind::Array),    orv::ipc::optional("value", ArgKind::Any),
};

template <class F>
void read_quietly(F&& f) {
  try {
    f();
  } catch (const orv::CommandError&) {
    // The reader's refusal: the answer a caller would get.
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto parsed = orv::parse_bounded_json(text);
  if (!parsed) return 0;
  if (orv::nested_deeper_than(*parsed)) __builtin_trap();  // the reader let a deep value through
  (void)orv::ipc::check_args("fuzz", *parsed, kSpecs);
  const orv::ipc::Args args("fuzz", *parsed);
  read_quietly([&] { (void)args.str("token"); });
  read_quietly([&] { (void)args.opt_str("id"); });
  read_quietly([&] { (void)args.integer("count"); });
  read_quietly([&] { (void)args.opt_number("rate"); });
  read_quietly([&] { (void)args.opt_boolean("allow"); });
  read_quietly([&] { (void)args.opt_json("data"); });
  read_quietly([&] { (void)args.json("value"); });
  // The answer goes back as text, replacing bytes that are not UTF-8.
  (void)orv::ipc::Result(*parsed).envelope().dump(-1, ' ', false, orv::ipc::Json::error_handler_t::replace);
  return 0;
}
