// Boost 1.74 coroutines with GCC 12 need <utility> ahead of Asio.
#include <utility>

#include "shell/web/bridge.hpp"

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include <deque>
#include <fstream>
#include <iterator>
#include <iostream>
#include <set>

#include <nlohmann/json.hpp>

#include "app/app_context.hpp"
#include "app/app_info.hpp"
#include "ipc/dispatcher.hpp"
#include "shell/assets.hpp"
#include "shell/photo_path.hpp"
#include "shell/web/http_rules.hpp"

namespace orv::shell::web {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using asio::awaitable;
using asio::use_awaitable;
using Json = nlohmann::json;
using Request = http::request<http::string_body>;
using Response = http::response<http::string_body>;

// Large enough for any document or photo the page saves through a command.
constexpr std::size_t kMaxBody = 256u * 1024 * 1024;
constexpr auto kReadTimeout = std::chrono::seconds(30);

std::string_view sv(beast::string_view s) { return {s.data(), s.size()}; }

Response text_response(const Request& req, http::status status, std::string body,
                       std::string_view type = "text/plain; charset=utf-8") {
  Response res{status, req.version()};
  res.set(http::field::content_type, beast::string_view(type.data(), type.size()));
  res.set(http::field::cache_control, "no-store");
  res.set("X-Content-Type-Options", "nosniff");
  res.keep_alive(req.keep_alive());
  res.body() = std::move(body);
  res.prepare_payload();
  return res;
}

// Completes with the command's answer on the caller's executor.
template <class Token>
auto async_dispatch(ipc::Dispatcher& dispatcher, std::string name, Json args, Token&& token) {
  return asio::async_initiate<Token, void(ipc::Result)>(
      [&dispatcher](auto handler, std::string name, Json args) {
        auto shared = std::make_shared<decltype(handler)>(std::move(handler));
        dispatcher.dispatch(name, std::move(args), "main", [shared](ipc::Result result) {
          auto ex = asio::get_associated_executor(*shared);
          asio::post(ex, [shared, result = std::move(result)]() mutable { (*shared)(std::move(result)); });
        });
      },
      token, std::move(name), std::move(args));
}

}  // namespace

struct WebBridge::Impl {
  struct EventClient {
    explicit EventClient(beast::tcp_stream stream) : ws(std::move(stream)) {}
    websocket::stream<beast::tcp_stream> ws;
    std::deque<std::string> outbox;
    bool writing = false;
  };

  Impl(ipc::Dispatcher& d, app::AppContext& a, std::string s)
      : dispatcher(d), app(a), secret(std::move(s)), acceptor(ioc), signals(ioc, SIGINT, SIGTERM) {}

  ipc::Dispatcher& dispatcher;
  app::AppContext& app;
  const std::string secret;
  asio::io_context ioc;
  tcp::acceptor acceptor;
  asio::signal_set signals;
  std::uint16_t port = 0;
  std::set<std::shared_ptr<EventClient>> clients;  // touched only on the io thread
  int subscription = 0;

  enum class Gate { Pass, BadHost, BadOrigin, NoSecret };

  Gate check(const Request& req) const {
    const std::string host(sv(req[http::field::host]));
    if (!host_allowed(host, port)) return Gate::BadHost;
    if (!origin_allowed(sv(req[http::field::origin]), host)) return Gate::BadOrigin;
    std::string presented(sv(req["X-Orvenil-Key"]));
    if (presented.empty()) presented = cookie_value(sv(req[http::field::cookie]), cookie_name(port)).value_or("");
    return secret_matches(presented, secret) ? Gate::Pass : Gate::NoSecret;
  }

  static std::optional<Response> refusal(const Request& req, Gate gate) {
    switch (gate) {
      case Gate::Pass: return std::nullopt;
      case Gate::BadHost: return text_response(req, http::status::forbidden, "Forbidden: unexpected Host");
      case Gate::BadOrigin: return text_response(req, http::status::forbidden, "Forbidden: foreign Origin");
      case Gate::NoSecret: return text_response(req, http::status::unauthorized, "Unauthorized: missing or wrong key");
    }
    return std::nullopt;
  }

  awaitable<Response> handle(const Request& req) {
    const std::string_view raw_path = sv(req.target()).substr(0, sv(req.target()).find('?'));
    if (raw_path.rfind("/photos/", 0) == 0 && req.method() == http::verb::get) {
      if (auto refused = refusal(req, check(req))) co_return *refused;
      co_return photo(req, raw_path.substr(8));
    }
    const auto path = clean_path(sv(req.target()));
    if (!path) co_return text_response(req, http::status::bad_request, "Bad request target");

    // The ready URL: trade the key in the query for a cookie, then show the page.
    if (req.method() == http::verb::get) {
      if (auto key = query_param(sv(req.target()), "key")) {
        const std::string host(sv(req[http::field::host]));
        if (!host_allowed(host, port)) co_return *refusal(req, Gate::BadHost);
        if (!secret_matches(*key, secret)) co_return *refusal(req, Gate::NoSecret);
        Response res = text_response(req, http::status::see_other, "");
        res.set(http::field::set_cookie,
                cookie_name(port) + "=" + secret + "; Path=/; HttpOnly; SameSite=Strict");
        res.set(http::field::location, "/");
        co_return res;
      }
    }
    if (auto refused = refusal(req, check(req))) co_return *refused;

    if (req.method() == http::verb::post && path->rfind("/ipc/", 0) == 0) {
      co_return co_await call_command(req, path->substr(5));
    }
    if (req.method() == http::verb::post && *path == "/shell/app_info") {
      Json info{{"dataDir", app.data_dir.string()}, {"version", app::kVersion}, {"productName", app::kProductName}};
      co_return text_response(req, http::status::ok, ipc::Result(info).envelope().dump(), "application/json");
    }
    if (req.method() == http::verb::get || req.method() == http::verb::head) co_return static_file(req, *path);
    co_return text_response(req, http::status::method_not_allowed, "Method not allowed");
  }

  awaitable<Response> call_command(const Request& req, std::string name) {
    Json args = Json::object();
    if (!req.body().empty()) {
      args = Json::parse(req.body(), nullptr, false);
      if (args.is_discarded()) {
        co_return text_response(req, http::status::bad_request, "The body is not valid JSON");
      }
    }
    ipc::Result result = co_await async_dispatch(dispatcher, std::move(name), std::move(args), use_awaitable);
    co_return text_response(req, http::status::ok,
                            result.envelope().dump(-1, ' ', false, Json::error_handler_t::replace),
                            "application/json");
  }

  // Files under the photos folder only; the same rules as the desktop's photo scheme.
  Response photo(const Request& req, std::string_view encoded) const {
    const auto decoded = percent_decode(encoded);
    const auto file = decoded ? resolve_photo(app.data_dir / "photos", *decoded) : std::nullopt;
    if (!file) return text_response(req, http::status::not_found, "Not found");
    std::ifstream in(*file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return text_response(req, http::status::ok, std::move(bytes), content_type_for(file->string()));
  }

  static Response static_file(const Request& req, const std::string& path) {
    std::string rel = path == "/" ? "index.html" : path.substr(1);
    if (!rel.empty() && rel.back() == '/') rel += "index.html";
    auto asset = find_asset(rel);
    // Screen addresses without a file extension belong to the single-page app.
    if (!asset && rel.find('.') == std::string::npos) asset = find_asset("index.html");
    if (!asset) return text_response(req, http::status::not_found, "Not found");
    Response res = text_response(req, http::status::ok, std::string(asset->bytes), content_type_for(asset->path));
    if (asset->path.rfind("assets/", 0) == 0) res.set(http::field::cache_control, "max-age=31536000, immutable");
    if (req.method() == http::verb::head) res.body().clear();
    return res;
  }

  awaitable<void> session(tcp::socket socket) {
    beast::tcp_stream stream(std::move(socket));
    beast::flat_buffer buffer;
    for (;;) {
      http::request_parser<http::string_body> parser;
      parser.body_limit(kMaxBody);
      stream.expires_after(kReadTimeout);
      beast::error_code ec;
      co_await http::async_read(stream, buffer, parser, asio::redirect_error(use_awaitable, ec));
      if (ec == http::error::end_of_stream || ec == asio::error::eof || ec == beast::error::timeout) break;
      if (ec) {
        Request dummy;
        dummy.version(11);
        auto res = text_response(dummy, ec == http::error::body_limit ? http::status::payload_too_large
                                                                      : http::status::bad_request,
                                 "Bad request: " + ec.message());
        res.keep_alive(false);
        co_await http::async_write(stream, res, asio::redirect_error(use_awaitable, ec));
        break;
      }
      Request req = parser.release();
      stream.expires_never();

      if (websocket::is_upgrade(req)) {
        if (auto refused = refusal(req, check(req))) {
          refused->keep_alive(false);
          co_await http::async_write(stream, *refused, asio::redirect_error(use_awaitable, ec));
          break;
        }
        if (clean_path(sv(req.target())).value_or("") != "/events") {
          auto res = text_response(req, http::status::not_found, "Not found");
          res.keep_alive(false);
          co_await http::async_write(stream, res, asio::redirect_error(use_awaitable, ec));
          break;
        }
        co_await events_session(std::move(stream), std::move(req));
        co_return;
      }

      Response res = co_await handle(req);
      const bool keep = res.keep_alive();
      co_await http::async_write(stream, res, asio::redirect_error(use_awaitable, ec));
      if (ec || !keep) break;
    }
    beast::error_code ignored;
    stream.socket().shutdown(tcp::socket::shutdown_send, ignored);
  }

  awaitable<void> events_session(beast::tcp_stream stream, Request req) {
    auto client = std::make_shared<EventClient>(std::move(stream));
    client->ws.set_option(websocket::stream_base::timeout::suggested(beast::role_type::server));
    beast::error_code ec;
    co_await client->ws.async_accept(req, asio::redirect_error(use_awaitable, ec));
    if (ec) co_return;
    clients.insert(client);
    beast::flat_buffer buffer;
    for (;;) {  // the page sends nothing; reading notices the close
      co_await client->ws.async_read(buffer, asio::redirect_error(use_awaitable, ec));
      if (ec) break;
      buffer.consume(buffer.size());
    }
    clients.erase(client);
  }

  void broadcast(std::string text) {
    for (const auto& client : clients) {
      client->outbox.push_back(text);
      if (!client->writing) {
        client->writing = true;
        asio::co_spawn(ioc, drain(client), asio::detached);
      }
    }
  }

  awaitable<void> drain(std::shared_ptr<EventClient> client) {
    while (!client->outbox.empty()) {
      std::string text = std::move(client->outbox.front());
      client->outbox.pop_front();
      beast::error_code ec;
      co_await client->ws.async_write(asio::buffer(text), asio::redirect_error(use_awaitable, ec));
      if (ec) {
        client->outbox.clear();
        break;
      }
    }
    client->writing = false;
  }

  awaitable<void> accept_loop() {
    for (;;) {
      beast::error_code ec;
      tcp::socket socket = co_await acceptor.async_accept(asio::redirect_error(use_awaitable, ec));
      if (ec == asio::error::operation_aborted) co_return;
      if (ec) continue;
      asio::co_spawn(ioc, session(std::move(socket)), [](std::exception_ptr) {
        // A connection that fails ends alone; the bridge keeps serving.
      });
    }
  }
};

WebBridge::WebBridge(ipc::Dispatcher& dispatcher, app::AppContext& app, std::string secret)
    : impl_(std::make_unique<Impl>(dispatcher, app, std::move(secret))) {}

WebBridge::~WebBridge() {
  if (impl_->subscription) impl_->app.events.unsubscribe(impl_->subscription);
}

std::uint16_t WebBridge::listen(std::uint16_t port) {
  tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), port);
  auto& acceptor = impl_->acceptor;
  acceptor.open(endpoint.protocol());
  acceptor.set_option(asio::socket_base::reuse_address(true));
  acceptor.bind(endpoint);
  acceptor.listen(asio::socket_base::max_listen_connections);
  impl_->port = acceptor.local_endpoint().port();

  impl_->subscription = impl_->app.events.subscribe([impl = impl_.get()](const std::string& event, const Json& payload) {
    std::string text = Json{{"event", event}, {"payload", payload}}.dump(-1, ' ', false, Json::error_handler_t::replace);
    asio::post(impl->ioc, [impl, text = std::move(text)]() mutable { impl->broadcast(std::move(text)); });
  });
  return impl_->port;
}

void WebBridge::run() {
  impl_->signals.async_wait([this](const beast::error_code&, int) { stop(); });
  asio::co_spawn(impl_->ioc, impl_->accept_loop(), asio::detached);
  impl_->ioc.run();
}

void WebBridge::stop() { impl_->ioc.stop(); }

}  // namespace orv::shell::web
