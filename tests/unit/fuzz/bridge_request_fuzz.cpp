// libFuzzer target: everything the browser bridge does with a client's bytes before a command,
// a file or the event stream sees them: Beast's parse of the header, the Host/Origin/key gate,
// the route and path cleaning, the body limit, and the body's bounded JSON parse. The server
// runs the same functions (src/shell/web/request_judge.hpp). Built only when the compiler is
// clang.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "shell/web/request_judge.hpp"

using namespace orv::shell::web;

namespace {

constexpr std::string_view kSecret = "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff";

// A well-formed start for inputs that begin with a marker byte, so the fuzzer reaches the
// routes behind the gate without having to guess the secret.
std::string with_keyed_head(std::string_view rest, char route) {
  std::string out;
  switch (route % 4) {
    case 0: out = "POST /ipc/fuzz HTTP/1.1\r\n"; break;
    case 1: out = "GET /photos/"; break;
    case 2: out = "GET /events HTTP/1.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"; break;
    default: out = "POST /shell/app_info HTTP/1.1\r\n"; break;
  }
  if (route % 4 == 1) {
    out += std::string(rest.substr(0, rest.find(' ')));
    out += "?key=" + std::string(kSecret) + " HTTP/1.1\r\n";
    rest = rest.find(' ') == std::string_view::npos ? std::string_view{} : rest.substr(rest.find(' ') + 1);
  }
  out += "Host: 127.0.0.1:4321\r\nX-Orvenil-Key: " + std::string(kSecret) + "\r\n";
  out += rest;
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  GateConfig config{4321, kSecret, 1024 * 1024};

  // As a whole request, the way the server reads it.
  (void)judge_raw_request(bytes, config);

  // Behind the gate: a keyed header start, then the fuzzer's fields and body.
  if (!bytes.empty() && bytes.front() == '!' && bytes.size() > 1) {
    (void)judge_raw_request(with_keyed_head(bytes.substr(2), bytes[1]), config);
  }

  // As the body of a command call.
  (void)judge_body("fuzz", bytes);
  return 0;
}
