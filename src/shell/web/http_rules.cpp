/*
 * Text checks on an HTTP request's Host, Origin, target and key, with no state and no I/O. The
 * host has to be checked first, because origin_allowed builds the one origin it accepts from the
 * host it is given. The parsing helpers cut pieces out of the caller's text and never decode them.
 */
#include "shell/web/http_rules.hpp"

#include <sodium.h>

namespace orv::shell::web {

bool host_allowed(std::string_view host, std::uint16_t port) {
  const std::string suffix = ":" + std::to_string(port);
  return host == "127.0.0.1" + suffix || host == "localhost" + suffix;
}

bool origin_allowed(std::string_view origin, std::string_view host) {
  if (origin.empty()) return true;
  return origin == "http://" + std::string(host);
}

std::optional<std::string> query_param(std::string_view target, std::string_view name) {
  auto q = target.find('?');
  if (q == std::string_view::npos) return std::nullopt;
  auto query = target.substr(q + 1);
  // For ?x=1&key=abc the first pass cuts off x=1 and the second returns abc; a bare key without an
  // equals sign returns an empty string.
  while (!query.empty()) {
    auto amp = query.find('&');
    auto part = query.substr(0, amp);
    query = amp == std::string_view::npos ? std::string_view{} : query.substr(amp + 1);
    auto eq = part.find('=');
    if (part.substr(0, eq) == name) {
      return eq == std::string_view::npos ? std::string() : std::string(part.substr(eq + 1));
    }
  }
  return std::nullopt;
}

bool secret_matches(std::string_view presented, std::string_view secret) {
  // sodium_memcmp reads the same number of bytes from both sides, so the lengths must agree first;
  // an empty secret matches nothing.
  if (presented.size() != secret.size() || secret.empty()) return false;
  return sodium_memcmp(presented.data(), secret.data(), secret.size()) == 0;
}

// The items are views into value and must not outlive its text.
std::vector<std::string_view> header_list(std::string_view value) {
  std::vector<std::string_view> items;
  while (!value.empty()) {
    const auto comma = value.find(',');
    auto item = value.substr(0, comma);
    value = comma == std::string_view::npos ? std::string_view{} : value.substr(comma + 1);
    while (!item.empty() && (item.front() == ' ' || item.front() == '\t')) item.remove_prefix(1);
    while (!item.empty() && (item.back() == ' ' || item.back() == '\t')) item.remove_suffix(1);
    if (!item.empty()) items.push_back(item);
  }
  return items;
}

std::optional<std::string> clean_path(std::string_view target) {
  auto path = target.substr(0, target.find('?'));
  if (path.empty() || path.front() != '/') return std::nullopt;
  for (char c : path) {
    if (c == '\\' || c == '%' || c == '\0') return std::nullopt;
  }
  std::string_view rest = path;
  // rest starts with a slash on every pass: /a/../b yields a, then the dot segment that refuses
  // it.
  while (!rest.empty()) {
    rest.remove_prefix(1);  // the '/'
    auto seg = rest.substr(0, rest.find('/'));
    if (seg == "." || seg == "..") return std::nullopt;
    rest.remove_prefix(seg.size());
  }
  return std::string(path);
}

}  // namespace orv::shell::web
