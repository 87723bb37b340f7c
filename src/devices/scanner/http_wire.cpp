#include "devices/scanner/http_wire.hpp"

#include <algorithm>
#include <charconv>
#include <limits>

#include "devices/scanner/text.hpp"

namespace orv::devices::scanner {
namespace {

constexpr std::string_view kHeadEnd = "\r\n\r\n";

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool same_name(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return lower(x) == lower(y);
         });
}

std::string_view trim_ascii(std::string_view s) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

// Header lines of a head (the request line left out), as name and raw value.
std::vector<std::pair<std::string_view, std::string_view>> header_lines(std::string_view head) {
  std::vector<std::pair<std::string_view, std::string_view>> out;
  std::size_t pos = head.find("\r\n");
  while (pos != std::string_view::npos) {
    pos += 2;
    const std::size_t end = head.find("\r\n", pos);
    const std::string_view line = head.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
    if (line.empty()) break;
    if (const auto colon = line.find(':'); colon != std::string_view::npos) {
      out.emplace_back(trim_ascii(line.substr(0, colon)), line.substr(colon + 1));
    }
    pos = end;
  }
  return out;
}

}  // namespace

RequestAssembler::State RequestAssembler::feed(std::string_view chunk) {
  if (chunk.size() > max_ - std::min(max_, bytes_.size())) return State::TooLong;
  const std::size_t searched = bytes_.size() >= 3 ? bytes_.size() - 3 : 0;
  bytes_.append(chunk);
  if (!head_end_) {
    const std::size_t at = bytes_.find(kHeadEnd, searched);
    if (at == std::string::npos) return State::NeedMore;
    head_end_ = at;
    const std::string_view head(bytes_.data(), at + 2);
    websocket_ = asks_for_websocket(head);
    if (websocket_) return State::Complete;
    const std::size_t body = content_length(head);
    if (body > max_ - std::min(max_, at + kHeadEnd.size())) return State::TooLong;
    needed_ = at + kHeadEnd.size() + body;
  }
  return bytes_.size() >= needed_ ? State::Complete : State::NeedMore;
}

bool asks_for_websocket(std::string_view head) {
  static constexpr std::string_view kNeedle = "upgrade: websocket";
  std::string lowered(head);
  std::transform(lowered.begin(), lowered.end(), lowered.begin(), lower);
  return lowered.find(kNeedle) != std::string::npos;
}

std::size_t content_length(std::string_view head) {
  for (const auto& [name, raw] : header_lines(head)) {
    if (!same_name(name, "content-length")) continue;
    std::string_view value = trim_ascii(raw);
    if (!value.empty() && value.front() == '+') value.remove_prefix(1);
    std::size_t n = 0;
    const char* end = value.data() + value.size();
    auto [ptr, ec] = std::from_chars(value.data(), end, n);
    if (value.empty() || ec != std::errc() || ptr != end) return 0;
    return n;
  }
  return 0;
}

std::optional<std::string> HttpRequest::header(std::string_view name) const {
  for (const auto& [n, v] : headers) {
    if (same_name(n, name)) return v;
  }
  return std::nullopt;
}

HttpRequest parse_request(std::string_view bytes, std::size_t head_end) {
  HttpRequest req;
  head_end = std::min(head_end, bytes.size());
  const std::string head = valid_utf8(bytes.substr(0, head_end)) + "\r\n";
  const std::size_t body_start = std::min(bytes.size(), head_end + kHeadEnd.size());
  req.body = valid_utf8(bytes.substr(body_start));

  const std::string_view request_line = std::string_view(head).substr(0, head.find("\r\n"));
  std::size_t pos = 0;
  auto next_word = [&]() {
    while (pos < request_line.size() && request_line[pos] == ' ') ++pos;
    const std::size_t start = pos;
    while (pos < request_line.size() && request_line[pos] != ' ') ++pos;
    return std::string(request_line.substr(start, pos - start));
  };
  req.method = next_word();
  req.target = next_word();
  for (const auto& [name, raw] : header_lines(head)) req.headers.emplace_back(name, trim_ascii(raw));
  return req;
}

std::string presented_code(const HttpRequest& request) {
  const std::string_view target = request.target;
  if (const auto q = target.find('?'); q != std::string_view::npos) {
    std::string_view query = target.substr(q + 1);
    while (true) {
      const auto amp = query.find('&');
      const std::string_view param = query.substr(0, amp);
      if (param.rfind("token=", 0) == 0) return std::string(param.substr(6));
      if (amp == std::string_view::npos) break;
      query.remove_prefix(amp + 1);
    }
  }
  return std::string(trim_ascii(request.header("x-orvenil-token").value_or("")));
}

Route route_of(std::string_view method, std::string_view target) {
  const auto starts = [&](std::string_view p) { return target.rfind(p, 0) == 0; };
  if (method == "GET" && (target == "/" || starts("/ping"))) return Route::Status;
  if (method == "POST" && starts("/api/pair")) return Route::Pair;
  if (method == "POST" && (starts("/api/request") || starts("/api/scan"))) return Route::Scan;
  if (method == "OPTIONS") return Route::Preflight;
  if (method == "GET") {
    const std::string_view path = target.substr(0, target.find('?'));
    if (path == "/phone" || path.rfind("/phone/", 0) == 0) return Route::Phone;
  }
  return Route::NotFound;
}

std::optional<std::string> phone_asset_path(std::string_view target) {
  const std::string_view path = target.substr(0, target.find('?'));
  if (path == "/phone" || path == "/phone/") return std::string("phone/index.html");
  if (path.rfind("/phone/", 0) != 0) return std::nullopt;
  const std::string_view rest = path.substr(7);
  if (rest.find("..") != std::string_view::npos || rest.find_first_of("\\%") != std::string_view::npos) {
    return std::nullopt;
  }
  return "phone/" + std::string(rest);
}

std::string http_answer(std::string_view status, std::string_view body) {
  std::string out;
  out.reserve(256 + body.size());
  out.append("HTTP/1.1 ").append(status).append("\r\n");
  out.append("Content-Type: application/json\r\n");
  out.append("Access-Control-Allow-Origin: *\r\n");
  out.append("Access-Control-Allow-Headers: *\r\n");
  out.append("Access-Control-Allow-Methods: GET, POST, OPTIONS\r\n");
  out.append("Cache-Control: no-store\r\n");
  out.append("Content-Length: ").append(std::to_string(body.size())).append("\r\n");
  out.append("Connection: close\r\n\r\n");
  out.append(body);
  return out;
}

std::string static_answer_head(std::string_view asset, std::string_view content_type, std::size_t size) {
  const bool page = asset.size() >= 5 && asset.substr(asset.size() - 5) == ".html";
  const bool hashed = asset.rfind("phone/assets/", 0) == 0;
  std::string out;
  out.reserve(512);
  out.append("HTTP/1.1 200 OK\r\n");
  out.append("Content-Type: ").append(content_type).append("\r\n");
  out.append("Content-Length: ").append(std::to_string(size)).append("\r\n");
  out.append("Connection: close\r\n");
  out.append("X-Content-Type-Options: nosniff\r\n");
  out.append("Referrer-Policy: no-referrer\r\n");
  out.append(hashed ? "Cache-Control: public, max-age=31536000, immutable\r\n" : "Cache-Control: no-cache\r\n");
  if (page) out.append("Content-Security-Policy: ").append(kPhonePageSecurityPolicy).append("\r\n");
  out.append("\r\n");
  return out;
}

}  // namespace orv::devices::scanner
