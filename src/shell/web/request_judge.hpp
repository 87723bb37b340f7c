#pragma once

// Boost 1.74 coroutines with GCC 12 need <utility> ahead of Asio.
#include <utility>

#include <boost/beast/http.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace orv::shell::web {

// What the browser bridge decides about a request, free of sockets: the server and the fuzz
// target (tests/unit/fuzz/bridge_request_fuzz.cpp) both judge through these functions.
//
// A request is read in two steps. First its header alone (HeadParser): the Host, Origin and
// key gate and the route are decided from it. Only a request that passes and whose route takes
// a body (a command call) has its body read (BodyParser, moved from the head parser), within
// the body limit; every other request is answered without reading its body, and a connection
// whose body was left unread is closed after the answer.

namespace http = boost::beast::http;

using HeadParser = http::request_parser<http::empty_body>;
using BodyParser = http::request_parser<http::string_body>;

// The largest body of a command call. The page's largest real call is a file save
// (`save_binary_file`, `save_item_photo`): a PDF or Excel report or a photo as base64, which
// grows it by a third, so 64 MiB of body holds a 48 MiB file.
inline constexpr std::uint64_t kMaxCommandBody = 64ull * 1024 * 1024;
// POST /shell/app_info carries `{}`.
inline constexpr std::uint64_t kMaxShellBody = 64ull * 1024;
// The whole header block: request line and fields.
inline constexpr std::uint32_t kMaxHeaderBytes = 16 * 1024;

// The WebSocket protocols of the `/events` handshake. A browser cannot set headers on a
// WebSocket, so the page offers two protocols: `orvenil`, which the bridge picks and echoes,
// and `orvenil-key.<secret>`, which carries the key and is never echoed.
inline constexpr std::string_view kEventsProtocol = "orvenil";
inline constexpr std::string_view kKeyProtocolPrefix = "orvenil-key.";

struct GateConfig {
  std::uint16_t port = 0;
  std::string_view secret;
  std::uint64_t max_command_body = kMaxCommandBody;
};

enum class Route {
  Refused,  // answered with `status` and `text`, the connection closed, the body never read
  Static,   // a file of the built front end (no key needed): `target` is the clean path
  Photo,    // a file under the photos folder: `target` is the decoded relative path
  Command,  // POST /ipc/<name>: `target` is the name; the body is read, then judged
  AppInfo,  // POST /shell/app_info
  Events,   // the /events WebSocket: `subprotocol` is the protocol to echo (may be empty)
};

struct HeadVerdict {
  Route route = Route::Refused;
  http::status status = http::status::ok;  // Refused only
  std::string text;                        // Refused only
  std::string target;
  std::string subprotocol;
  // Command and AppInfo: the body is read, up to this many bytes.
  bool read_body = false;
  std::uint64_t body_limit = 0;
  // Another route whose request came with a body: the body stays unread and the connection
  // ends after the answer.
  bool close_after = false;
};

// Sets the limits of a fresh head parser: the header block is bounded, the body is not read
// by this parser at all (a declared length is judged by judge_head after the gate).
void prepare_head_parser(HeadParser& parser);

// The gate and the route, from the header alone. In order:
//   - one Host, at most one Origin and one X-Orvenil-Key field, else 400;
//   - Host must be 127.0.0.1:<port> or localhost:<port>, else 403;
//   - Origin, when present, must be http://<Host>, else 403;
//   - a clean target, else 400 (photo paths are percent-decoded instead);
//   - /ipc/*, /shell/*, /events and /photos/* need the key (401 without it): from the
//     X-Orvenil-Key header; for /events also from the protocol list; for GET /photos/* also
//     from the `key` query parameter (an <img> cannot send headers);
//   - the method and route (404, 405, 400 for /events without an upgrade);
//   - a command body declared longer than the limit: 413.
HeadVerdict judge_head(const HeadParser& parser, const GateConfig& config);

// A body parser that takes over from a head parser whose verdict reads the body.
void prepare_body_parser(BodyParser& parser, const HeadVerdict& verdict);

struct BodyVerdict {
  // The call goes ahead with these arguments...
  std::optional<nlohmann::json> args;
  // ...or this is the answer: 400 for text that is not JSON, 200 with an error envelope for
  // arguments that nest too deep (no value that deep is ever built).
  http::status status = http::status::ok;
  std::string text;
  std::string content_type;
};

// The arguments of a command call from its body; an empty body is `{}`.
BodyVerdict judge_body(std::string_view command, std::string_view body);

// The answer to a request that could not be read: 413 over the body limit, 431 over the
// header limit, else 400.
http::status status_for_read_error(const boost::system::error_code& ec);

// Everything above over one request's raw bytes, as the server does it with a socket.
struct RawJudgement {
  bool head_complete = false;     // false: more bytes were needed for the header
  bool head_error = false;        // the header could not be parsed (`head.status` says how)
  HeadVerdict head;
  bool body_complete = false;     // a body that was to be read arrived whole and in limits
  std::optional<BodyVerdict> body;
};
RawJudgement judge_raw_request(std::string_view bytes, const GateConfig& config);

}  // namespace orv::shell::web
