#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orv::devices::scanner {

inline constexpr std::size_t kMaxRequestBytes = 65536;

// Collects one request from the bytes a phone sends, chunk by chunk, and says when it is
// complete: the head (up to the first empty line) plus as many body bytes as Content-Length
// announces. A WebSocket upgrade is complete with its head.
class RequestAssembler {
 public:
  enum class State { NeedMore, Complete, TooLong };

  explicit RequestAssembler(std::size_t max_bytes = kMaxRequestBytes) : max_(max_bytes) {}

  State feed(std::string_view chunk);

  const std::string& bytes() const { return bytes_; }
  // Offset of the CR LF CR LF that ends the head, once seen.
  std::optional<std::size_t> head_end() const { return head_end_; }
  bool websocket() const { return websocket_; }

 private:
  std::size_t max_;
  std::string bytes_;
  std::optional<std::size_t> head_end_;
  std::size_t needed_ = 0;
  bool websocket_ = false;
};

// The head asks for a WebSocket: it holds "upgrade: websocket" in any letter case.
bool asks_for_websocket(std::string_view head);

// The Content-Length of a head: a decimal number with an optional "+", blanks around it
// allowed; 0 when absent or unreadable.
std::size_t content_length(std::string_view head);

struct HttpRequest {
  std::string method;
  std::string target;
  std::vector<std::pair<std::string, std::string>> headers;  // names as sent, values trimmed
  std::string body;                                          // everything after the head

  // The first header of that name, compared without regard to case.
  std::optional<std::string> header(std::string_view name) const;
};

// Reads a complete request (see RequestAssembler) as UTF-8, malformed bytes replaced.
HttpRequest parse_request(std::string_view bytes, std::size_t head_end);

// The pairing code a caller presents: the first query parameter beginning "token=", taken as
// written, else the trimmed x-orvenil-token header; empty when neither is there.
std::string presented_code(const HttpRequest& request);

// Phone: a GET of the phone page or one of its files (the query string is not looked at).
enum class Route { Status, Pair, Scan, Preflight, Phone, NotFound };

Route route_of(std::string_view method, std::string_view target);

// The embedded file a phone-page target names: "phone/index.html" for "/phone", "/phone/" and
// "/phone/index.html", "phone/<rest>" for "/phone/<rest>"; nothing for a target outside
// "/phone", or one holding "..", a backslash or a "%" (names are never decoded).
std::optional<std::string> phone_asset_path(std::string_view target);

// One complete HTTP answer: status line, the fixed headers, the body; the connection closes.
std::string http_answer(std::string_view status, std::string_view body);

// The head of a "200 OK" answer carrying a file of the phone page (`asset`, as found by
// phone_asset_path) of `size` bytes; the connection closes after it. The page itself is
// never cached without asking again and carries its content security policy; the hashed
// files under assets/ are cached for good.
std::string static_answer_head(std::string_view asset, std::string_view content_type, std::size_t size);

inline constexpr const char* kPhonePageSecurityPolicy =
    "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self' 'unsafe-inline'; "
    "img-src 'self' data: blob:; media-src 'self' blob:; connect-src 'self'; frame-ancestors 'none'; "
    "base-uri 'none'; form-action 'none'";

}  // namespace orv::devices::scanner
