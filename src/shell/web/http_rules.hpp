#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orv::shell::web {

// The checks the browser bridge makes on every request, kept free of any HTTP library.

// Only the loopback names, with our own port: a foreign Host means DNS rebinding.
bool host_allowed(std::string_view host, std::uint16_t port);

// No Origin (a plain navigation) is fine; otherwise it must be the page's own origin.
bool origin_allowed(std::string_view origin, std::string_view host);

std::optional<std::string> cookie_value(std::string_view cookie_header, std::string_view name);

std::optional<std::string> query_param(std::string_view target, std::string_view name);

// Constant-time comparison of a presented secret with ours.
bool secret_matches(std::string_view presented, std::string_view secret);

std::string cookie_name(std::uint16_t port);

// The path part of a request target without its query, or nothing when it is not a clean
// absolute path (dot segments, backslashes, NUL, encoded characters).
std::optional<std::string> clean_path(std::string_view target);

}  // namespace orv::shell::web
