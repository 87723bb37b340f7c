/*
 * Decides what becomes of an HTTP request, first from its header and then from its body.
 * judge_head checks host, origin, target, key and method in that order and returns a route, or a
 * refusal with its status and text. For a route that takes a body, the verdict's limit goes to
 * prepare_body_parser, and judge_body turns a command's bytes into its arguments.
 * judge_raw_request takes the same steps over bytes already in memory. No state is kept between
 * calls.
 */
#include "shell/web/request_judge.hpp"

#include <boost/asio/buffer.hpp>
#include <boost/beast/websocket/rfc6455.hpp>

#include <limits>

#include "core/json_bounds.hpp"
#include "shell/photo_path.hpp"
#include "shell/web/http_rules.hpp"

namespace orv::shell::web {
namespace {

namespace beast = boost::beast;
namespace websocket = beast::websocket;
using Json = nlohmann::json;

constexpr const char* kKeyField = "X-Orvenil-Key";

std::string_view sv(beast::string_view s) { return {s.data(), s.size()}; }

HeadVerdict refuse(http::status status, std::string text) {
  HeadVerdict v;
  v.route = Route::Refused;
  v.status = status;
  v.text = std::move(text);
  return v;
}

bool starts_with(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// The parts of the address space that need the key. Everything else is the built front end,
// which any page on this computer may load: it holds nothing secret.
enum class Area { Static, Command, Shell, Events, Photos };

}  // namespace

void prepare_head_parser(HeadParser& parser) {
  parser.header_limit(kMaxHeaderBytes);
  // This parser never reads a body; a declared length is judged after the gate. (Not
  // boost::none: Boost 1.74 compares a length with it as larger than any limit.)
  parser.body_limit(std::numeric_limits<std::uint64_t>::max());
  // Not eager: parsing stops at the end of the header, so body bytes stay in the caller's buffer
  // for the body parser.
  parser.eager(false);
}

void prepare_body_parser(BodyParser& parser, const HeadVerdict& verdict) {
  // This limit also stops a chunked body, which declares no length for judge_head to compare.
  parser.body_limit(verdict.body_limit);
  parser.eager(true);
}

HeadVerdict judge_head(const HeadParser& parser, const GateConfig& config) {
  const auto& req = parser.get();

  // One of each: with two, which one a check reads and which one a later reader trusts
  // could differ.
  if (req.count(http::field::host) != 1) {
    return req.count(http::field::host) == 0 ? refuse(http::status::forbidden, "Forbidden: unexpected Host")
                                             : refuse(http::status::bad_request, "Bad request: more than one Host header");
  }
  if (req.count(http::field::origin) > 1) return refuse(http::status::bad_request, "Bad request: more than one Origin header");
  if (req.count(kKeyField) > 1) return refuse(http::status::bad_request, "Bad request: more than one X-Orvenil-Key header");

  const std::string_view host = sv(req[http::field::host]);
  if (!host_allowed(host, config.port)) return refuse(http::status::forbidden, "Forbidden: unexpected Host");
  if (!origin_allowed(sv(req[http::field::origin]), host)) {
    return refuse(http::status::forbidden, "Forbidden: foreign Origin");
  }

  const std::string_view target = sv(req.target());
  const std::string_view raw_path = target.substr(0, target.find('?'));
  Area area = Area::Static;
  std::string path;
  // Photos branch off before clean_path, which refuses every percent sign and so any photo name
  // with an escape.
  if (starts_with(raw_path, "/photos/")) {
    area = Area::Photos;  // percent-encoded names: decoded and checked below
  } else {
    auto clean = clean_path(target);
    if (!clean) return refuse(http::status::bad_request, "Bad request target");
    path = std::move(*clean);
    if (starts_with(path, "/ipc/")) {
      area = Area::Command;
    } else if (starts_with(path, "/shell/")) {
      area = Area::Shell;
    } else if (path == "/events") {
      area = Area::Events;
    }
  }

  // The key. Only the header anywhere; where a browser cannot set headers, one more way each.
  HeadVerdict verdict;
  if (area != Area::Static) {
    bool keyed = secret_matches(sv(req[kKeyField]), config.secret);
    if (area == Area::Events) {
      // The header may be sent on several lines, each with its own list, so all of them are
      // searched.
      const auto offered = req.equal_range(http::field::sec_websocket_protocol);
      for (auto it = offered.first; it != offered.second; ++it) {
        for (const auto item : header_list(sv(it->value()))) {
          // Only the plain name is kept for the reply; an item carrying the key just sets keyed
          // and is not copied into the verdict.
          if (item == kEventsProtocol) verdict.subprotocol = std::string(kEventsProtocol);
          if (starts_with(item, kKeyProtocolPrefix) &&
              secret_matches(item.substr(kKeyProtocolPrefix.size()), config.secret)) {
            keyed = true;
          }
        }
      }
    }
    if (area == Area::Photos && !keyed) {
      if (auto key = query_param(target, "key")) keyed = secret_matches(*key, config.secret);
    }
    // The key is settled before the method and the rest of the route, so a caller without it gets
    // 401 for an unknown /shell/ path, not 404.
    if (!keyed) return refuse(http::status::unauthorized, "Unauthorized: missing or wrong key");
  }

  const auto method = req.method();
  const bool upgrade = websocket::is_upgrade(req);
  if (upgrade && area != Area::Events) return refuse(http::status::not_found, "Not found");
  // A chunked body has no Content-Length, so it counts as a body whatever its size.
  const bool has_body = parser.chunked() || parser.content_length().value_or(0) > 0;
  const bool get_or_head = method == http::verb::get || method == http::verb::head;

  switch (area) {
    case Area::Events:
      if (!upgrade) return refuse(http::status::upgrade_required, "Upgrade required: /events takes a WebSocket");
      if (has_body) return refuse(http::status::bad_request, "Bad request: a WebSocket handshake has no body");
      verdict.route = Route::Events;
      return verdict;

    case Area::Command:
    case Area::Shell: {
      if (area == Area::Shell && path != "/shell/app_info") return refuse(http::status::not_found, "Not found");
      if (method != http::verb::post) return refuse(http::status::method_not_allowed, "Method not allowed");
      verdict.route = area == Area::Command ? Route::Command : Route::AppInfo;
      verdict.body_limit = area == Area::Command ? config.max_command_body : kMaxShellBody;
      // With a limit of 100, a declared length of 101 is refused here, before any of the body is
      // parsed; 100 passes.
      if (parser.content_length().value_or(0) > verdict.body_limit) {
        return refuse(http::status::payload_too_large, "Payload too large");
      }
      verdict.read_body = true;
      // Drops the five characters of /ipc/, so /ipc/db_query leaves db_query.
      if (area == Area::Command) verdict.target = path.substr(5);
      return verdict;
    }

    case Area::Photos: {
      if (!get_or_head) return refuse(http::status::method_not_allowed, "Method not allowed");
      // Past the eight characters of /photos/, a%20b.jpg becomes "a b.jpg". Dot segments and links
      // are not judged here; resolve_photo does that with the target.
      auto decoded = percent_decode(raw_path.substr(8));
      if (!decoded) return refuse(http::status::not_found, "Not found");
      verdict.route = Route::Photo;
      verdict.target = std::move(*decoded);
      // This route leaves a body unread, and on a connection kept open its bytes would be taken
      // for the next request.
      verdict.close_after = has_body;
      return verdict;
    }

    case Area::Static:
      if (!get_or_head) return refuse(http::status::method_not_allowed, "Method not allowed");
      verdict.route = Route::Static;
      verdict.target = std::move(path);
      verdict.close_after = has_body;
      return verdict;
  }
  return refuse(http::status::bad_request, "Bad request");
}

BodyVerdict judge_body(std::string_view command, std::string_view body) {
  BodyVerdict verdict;
  if (body.empty()) {
    verdict.args = Json::object();
    return verdict;
  }
  JsonTextProblem problem = JsonTextProblem::None;
  verdict.args = parse_bounded_json(body, &problem);
  if (verdict.args) return verdict;
  // Nesting that is too deep gets status 200 and an ok:false envelope, the form of a failed
  // command; other problems get a plain 400.
  if (problem == JsonTextProblem::TooDeep) {
    verdict.status = http::status::ok;
    // The replace handler keeps dump from throwing when the command name is not valid UTF-8.
    verdict.text = Json{{"ok", false}, {"error", nesting_too_deep_text(command)}}.dump(
        -1, ' ', false, Json::error_handler_t::replace);
    verdict.content_type = "application/json";
  } else {
    verdict.status = http::status::bad_request;
    verdict.text = "The body is not valid JSON";
    verdict.content_type = "text/plain; charset=utf-8";
  }
  return verdict;
}

// Only the two size limits have a status of their own; every other read error counts as a
// malformed request.
http::status status_for_read_error(const boost::system::error_code& ec) {
  if (ec == http::error::body_limit) return http::status::payload_too_large;
  if (ec == http::error::header_limit) return http::status::request_header_fields_too_large;
  return http::status::bad_request;
}

RawJudgement judge_raw_request(std::string_view bytes, const GateConfig& config) {
  RawJudgement out;
  HeadParser head;
  prepare_head_parser(head);
  boost::system::error_code ec;
  while (!head.is_header_done()) {
    const auto used = head.put(boost::asio::const_buffer(bytes.data(), bytes.size()), ec);
    // The bytes ended inside the header: head_complete stays unset and no verdict is given.
    if (ec == http::error::need_more) return out;
    if (ec) {
      out.head_error = true;
      out.head = refuse(status_for_read_error(ec), "Bad request: " + ec.message());
      return out;
    }
    // Without progress the loop would never end.
    if (used == 0) return out;
    bytes.remove_prefix(used);
  }
  out.head_complete = true;
  out.head = judge_head(head, config);
  if (!out.head.read_body) return out;

  // The body parser takes over the state of head, which must not be used after this; the verdict
  // was drawn from it before.
  BodyParser body(std::move(head));
  prepare_body_parser(body, out.head);
  while (!body.is_done() && !bytes.empty()) {
    const auto used = body.put(boost::asio::const_buffer(bytes.data(), bytes.size()), ec);
    if (ec == http::error::need_more) break;
    if (ec) {
      // A read error fills out.body but leaves body_complete unset, unlike a body that arrived
      // whole and was judged bad.
      out.body = BodyVerdict{std::nullopt, status_for_read_error(ec), "Bad request: " + ec.message(),
                             "text/plain; charset=utf-8"};
      return out;
    }
    if (used == 0) break;
    bytes.remove_prefix(used);
  }
  if (!body.is_done()) return out;
  out.body_complete = true;
  if (out.head.route == Route::Command) {
    out.body = judge_body(out.head.target, body.get().body());
  } else {
    // This route takes no arguments: its body is read to the end under the limit but never parsed
    // as JSON.
    out.body = BodyVerdict{Json::object(), http::status::ok, {}, {}};
  }
  return out;
}

}  // namespace orv::shell::web
