// libFuzzer target: everything the phone scanner server does with a phone's bytes before the
// desktop sees them. Built only when the compiler is clang.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "devices/scanner/answers.hpp"
#include "devices/scanner/http_wire.hpp"
#include "devices/scanner/phone_request.hpp"

using namespace orv::devices::scanner;

namespace {

void use_message(const Json& message) {
  (void)answers::read_pairing_ask(message);
  if (auto request = normalize_request(message, [] { return std::string("fuzz-id"); })) {
    (void)answers::text(answers::response((*request)["id"].get<std::string>(), *request));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  // As an HTTP request, arriving in pieces the way reads deliver it.
  RequestAssembler assembler;
  auto state = RequestAssembler::State::NeedMore;
  for (std::size_t at = 0; at < bytes.size() && state == RequestAssembler::State::NeedMore; at += 97) {
    state = assembler.feed(bytes.substr(at, 97));
  }
  if (state == RequestAssembler::State::Complete) {
    const auto request = parse_request(assembler.bytes(), *assembler.head_end());
    if (route_of(request.method, request.target) == Route::Phone) {
      // Whatever the target, only a name under "phone/" without ".." is ever looked up.
      if (const auto path = phone_asset_path(request.target)) {
        if (path->rfind("phone/", 0) != 0 || path->find("..") != std::string::npos) __builtin_trap();
      }
    }
    (void)presented_code(request);
    if (auto body = parse_phone_json(request.body)) use_message(*body);
  }

  // As one WebSocket text message.
  if (auto message = parse_phone_json(bytes)) use_message(*message);
  return 0;
}
