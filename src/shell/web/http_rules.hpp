#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orv::shell::web {

// The checks the browser bridge makes on every request, kept free of any HTTP library.

// Only the loopback names, with our own port: a foreign Host means DNS rebinding.
bool host_allowed(std::string_view host, std::uint16_t port);

// No Origin (a plain navigation) is fine; otherwise it must be the page's own origin.
bool origin_allowed(std::string_view origin, std::string_view host);

// The first `name=` parameter of the target's query, taken as written (no decoding).
std::optional<std::string> query_param(std::string_view target, std::string_view name);

// The items of a comma-separated header list (Sec-WebSocket-Protocol), blanks around them
// trimmed and empty items left out.
std::vector<std::string_view> header_list(std::string_view value);

// Constant-time comparison of a presented secret with ours.
bool secret_matches(std::string_view presented, std::string_view secret);

// The path part of a request target without its query, or nothing when it is not a clean
// absolute path (dot segments, backslashes, NUL, encoded characters).
std::optional<std::string> clean_path(std::string_view target);

}  // namespace orv::shell::web
