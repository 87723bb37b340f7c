// Boost 1.74 coroutines with GCC 12 need <utility> ahead of Asio.
#include <utility>

#include "shell/web/bridge.hpp"

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include <atomic>
#include <deque>
#include <fstream>
#include <iostream>
#include <iterator>
#include <limits>
#include <set>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/app_context.hpp"
#include "app/app_info.hpp"
#include "devices/scanner/limits.hpp"
#include "ipc/dispatcher.hpp"
#include "shell/assets.hpp"
#include "shell/photo_path.hpp"

namespace orv::shell::web {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using asio::awaitable;
using asio::use_awaitable;
using Json = nlohmann::json;
// A body in pieces, sent one after the other: a large db_query answer goes out in the blocks
// it was written in, never joined into one text.
struct PiecesBody {
  using value_type = std::vector<std::string>;

  static std::uint64_t size(const value_type& pieces) {
    std::uint64_t n = 0;
    for (const auto& piece : pieces) n += piece.size();
    return n;
  }

  class writer {
   public:
    using const_buffers_type = asio::const_buffer;

    template <bool isRequest, class Fields>
    writer(const http::header<isRequest, Fields>&, const value_type& pieces) : pieces_(pieces) {}

    void init(beast::error_code& ec) { ec = {}; }

    boost::optional<std::pair<const_buffers_type, bool>> get(beast::error_code& ec) {
      ec = {};
      while (next_ < pieces_.size() && pieces_[next_].empty()) ++next_;
      if (next_ == pieces_.size()) return boost::none;
      const std::string& piece = pieces_[next_++];
      return {{asio::const_buffer(piece.data(), piece.size()), next_ < pieces_.size()}};
    }

   private:
    const value_type& pieces_;
    std::size_t next_ = 0;
  };
};
using Response = http::response<PiecesBody>;

// The page sends nothing on its event stream but control frames.
constexpr std::size_t kMaxEventsMessage = 4096;
// The first read of a kept-alive connection's next request.
constexpr std::size_t kFirstBytes = 4096;

Response text_response(unsigned version, bool keep_alive, http::status status, std::vector<std::string> body,
                       std::string_view type = "text/plain; charset=utf-8") {
  Response res{status, version};
  res.set(http::field::content_type, beast::string_view(type.data(), type.size()));
  res.set(http::field::cache_control, "no-store");
  res.set("X-Content-Type-Options", "nosniff");
  res.keep_alive(keep_alive);
  res.body() = std::move(body);
  res.prepare_payload();
  return res;
}

Response text_response(unsigned version, bool keep_alive, http::status status, std::string body,
                       std::string_view type = "text/plain; charset=utf-8") {
  std::vector<std::string> pieces;
  pieces.push_back(std::move(body));
  return text_response(version, keep_alive, status, std::move(pieces), type);
}

// The ends of a connection the client caused, or the deadline: nothing to answer.
bool connection_gone(const beast::error_code& ec) {
  return ec == http::error::end_of_stream || ec == http::error::partial_message || ec == asio::error::eof ||
         ec == beast::error::timeout || ec == asio::error::operation_aborted || ec == asio::error::connection_reset ||
         ec == asio::error::broken_pipe || ec == asio::error::bad_descriptor;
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

  Impl(ipc::Dispatcher& d, app::AppContext& a, std::string s, BridgeLimits l)
      : dispatcher(d),
        app(a),
        secret(std::move(s)),
        limits(l),
        // Only the page connects here, never in bursts near the cap: whoever is still waiting for
        // its header makes room at once.
        roster(std::make_shared<devices::scanner::ConnectionRoster>(devices::scanner::ConnectionLimits{
            l.max_connections, std::numeric_limits<std::size_t>::max(), std::chrono::milliseconds(0)})),
        acceptor(ioc),
        signals(ioc),
        backoff(ioc) {}

  ipc::Dispatcher& dispatcher;
  app::AppContext& app;
  const std::string secret;
  const BridgeLimits limits;
  // Touched only on the io thread (and by seats destroyed with the io_context).
  std::shared_ptr<devices::scanner::ConnectionRoster> roster;
  std::atomic<std::size_t> accept_failures{0};
  asio::io_context ioc;
  // Declared after the io_context: the pages still open when the bridge goes are let go while
  // the WebSocket service they belong to is still there.
  std::set<std::shared_ptr<EventClient>> clients;
  tcp::acceptor acceptor;
  asio::signal_set signals;
  asio::steady_timer backoff;
  std::uint16_t port = 0;
  int subscription = 0;

  GateConfig gate() const { return GateConfig{port, secret, limits.max_command_body}; }

  awaitable<Response> call_command(unsigned version, bool keep, std::string name, std::string_view body) {
    auto judged = judge_body(name, body);
    if (!judged.args) co_return text_response(version, keep, judged.status, std::move(judged.text), judged.content_type);
    ipc::Result result = co_await async_dispatch(dispatcher, std::move(name), std::move(*judged.args), use_awaitable);
    // The answer's text becomes the body as it is: a large db_query answer is not copied again.
    co_return text_response(version, keep, http::status::ok, std::move(result).envelope_blocks(), "application/json");
  }

  Response app_info(unsigned version, bool keep) const {
    Json info{{"dataDir", app.data_dir.string()}, {"version", app::kVersion}, {"productName", app::kProductName}};
    return text_response(version, keep, http::status::ok, ipc::Result(info).envelope().dump(), "application/json");
  }

  // Files under the photos folder only; the same rules as the desktop's photo scheme.
  Response photo(unsigned version, bool keep, bool head_only, const std::string& relative) const {
    const auto file = resolve_photo(app.data_dir / "photos", relative);
    if (!file) return text_response(version, keep, http::status::not_found, "Not found");
    std::ifstream in(*file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Response res = text_response(version, keep, http::status::ok, std::move(bytes), content_type_for(file->string()));
    if (head_only) res.body().clear();
    return res;
  }

  static Response static_file(unsigned version, bool keep, bool head_only, const std::string& path) {
    std::string rel = path == "/" ? "index.html" : path.substr(1);
    if (!rel.empty() && rel.back() == '/') rel += "index.html";
    auto asset = find_asset(rel);
    // Screen addresses without a file extension belong to the single-page app.
    if (!asset && rel.find('.') == std::string::npos) asset = find_asset("index.html");
    if (!asset) return text_response(version, keep, http::status::not_found, "Not found");
    Response res =
        text_response(version, keep, http::status::ok, std::string(asset->bytes), content_type_for(asset->path));
    if (asset->path.rfind("assets/", 0) == 0) res.set(http::field::cache_control, "max-age=31536000, immutable");
    if (head_only) res.body().clear();
    return res;
  }

  // Until a request's header block has come, the connection may be closed to make room for a
  // new one (see ConnectionRoster).
  awaitable<void> session(std::shared_ptr<beast::tcp_stream> shared, devices::scanner::RosterSeat seat) {
    beast::tcp_stream& stream = *shared;
    beast::flat_buffer buffer;
    beast::error_code ec;
    for (bool first = true;; first = false) {
      if (!first) {
        seat.waiting();
        // Kept alive: it may stay silent for a while; its next request's header then has the
        // usual time from its first byte.
        if (buffer.size() == 0) {
          stream.expires_after(limits.request_deadline);
          const std::size_t n =
              co_await stream.async_read_some(buffer.prepare(kFirstBytes), asio::redirect_error(use_awaitable, ec));
          buffer.commit(n);
          if (ec) break;
        }
      }
      const auto started = std::chrono::steady_clock::now();
      HeadParser head;
      prepare_head_parser(head);
      stream.expires_at(started + std::min(limits.head_deadline, limits.request_deadline));
      co_await http::async_read_header(stream, buffer, head, asio::redirect_error(use_awaitable, ec));
      if (ec) {
        if (!connection_gone(ec)) {
          auto res = text_response(11, false, status_for_read_error(ec), "Bad request: " + ec.message());
          stream.expires_after(limits.write_deadline);
          co_await http::async_write(stream, res, asio::redirect_error(use_awaitable, ec));
        }
        break;
      }
      seat.serving();

      const HeadVerdict verdict = judge_head(head, gate());
      const unsigned version = head.get().version();
      const bool head_only = head.get().method() == http::verb::head;
      bool keep = head.get().keep_alive() && !verdict.close_after;
      Response res;
      bool gone = false;
      switch (verdict.route) {
        case Route::Refused:
          // Answered from the header alone; the body, if any, is never read.
          keep = false;
          res = text_response(version, false, verdict.status, verdict.text);
          break;
        case Route::Events:
          stream.expires_never();
          co_await events_session(std::move(stream), head.release(), verdict.subprotocol);
          co_return;
        case Route::Static:
          res = static_file(version, keep, head_only, verdict.target);
          break;
        case Route::Photo:
          res = photo(version, keep, head_only, verdict.target);
          break;
        case Route::Command:
        case Route::AppInfo: {
          BodyParser body(std::move(head));
          prepare_body_parser(body, verdict);
          stream.expires_at(started + limits.request_deadline);
          ec = {};
          if (!body.is_done()) {
            co_await http::async_read(stream, buffer, body, asio::redirect_error(use_awaitable, ec));
          }
          if (ec) {
            gone = connection_gone(ec);
            keep = false;
            res = text_response(version, false, status_for_read_error(ec), "Bad request: " + ec.message());
            break;
          }
          stream.expires_never();  // a command may take its time
          keep = body.get().keep_alive();
          if (verdict.route == Route::AppInfo) {
            res = app_info(version, keep);
          } else {
            res = co_await call_command(version, keep, verdict.target, body.get().body());
          }
          break;
        }
      }
      if (gone) break;
      stream.expires_after(limits.write_deadline);
      co_await http::async_write(stream, res, asio::redirect_error(use_awaitable, ec));
      if (ec || !keep) break;
    }
    beast::error_code ignored;
    stream.socket().shutdown(tcp::socket::shutdown_send, ignored);
    stream.socket().close(ignored);
  }

  awaitable<void> events_session(beast::tcp_stream stream, http::request<http::empty_body> req,
                                 std::string subprotocol) {
    auto client = std::make_shared<EventClient>(std::move(stream));
    // Pings at half the idle time: a page that answers them stays, however quiet the shop is.
    auto timeouts = websocket::stream_base::timeout::suggested(beast::role_type::server);
    timeouts.keep_alive_pings = true;
    client->ws.set_option(timeouts);
    client->ws.read_message_max(kMaxEventsMessage);
    // Only the plain protocol is echoed; the one that carries the key never leaves the page.
    client->ws.set_option(websocket::stream_base::decorator([subprotocol](websocket::response_type& res) {
      if (!subprotocol.empty()) res.set(http::field::sec_websocket_protocol, subprotocol);
    }));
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

  void broadcast(const std::string& text) {
    std::vector<std::shared_ptr<EventClient>> stalled;
    for (const auto& client : clients) {
      if (client->outbox.size() >= limits.events_outbox) {
        stalled.push_back(client);
        continue;
      }
      client->outbox.push_back(text);
      if (!client->writing) {
        client->writing = true;
        asio::co_spawn(ioc, drain(client), asio::detached);
      }
    }
    // A page that stopped reading would hold its queue forever: drop it, the others go on.
    for (const auto& client : stalled) {
      std::cerr << "orvenil: dropped a browser event stream that stopped reading (" << client->outbox.size()
                << " messages waiting)" << std::endl;
      clients.erase(client);
      client->outbox.clear();
      beast::get_lowest_layer(client->ws).close();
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
    bool failing = false;
    for (;;) {
      beast::error_code ec;
      tcp::socket socket = co_await acceptor.async_accept(asio::redirect_error(use_awaitable, ec));
      if (ec == asio::error::operation_aborted) co_return;
      if (ec) {
        // Out of descriptors (EMFILE, ENFILE) or the like: the waiting connection stays
        // queued and the acceptor stays readable, so trying again at once would spin.
        ++accept_failures;
        if (!failing) {
          std::cerr << "orvenil: the browser bridge cannot accept a connection (" << ec.message()
                    << "); trying again every " << limits.accept_backoff.count() << " ms" << std::endl;
          failing = true;
        }
        backoff.expires_after(limits.accept_backoff);
        co_await backoff.async_wait(asio::redirect_error(use_awaitable, ec));
        if (ec == asio::error::operation_aborted) co_return;
        continue;
      }
      failing = false;
      // Events are small frames written one at a time: sent at once, not held back for more.
      socket.set_option(tcp::no_delay(true), ec);
      auto stream = std::make_shared<beast::tcp_stream>(std::move(socket));
      const auto id = roster->admit({}, [weak = std::weak_ptr(stream)] {
        beast::error_code ignored;
        if (auto s = weak.lock()) s->socket().close(ignored);
      });
      if (!id) {  // every open connection is being served: closed at once, nothing read
        beast::error_code ignored;
        stream->socket().close(ignored);
        continue;
      }
      asio::co_spawn(ioc, session(std::move(stream), devices::scanner::RosterSeat(roster, *id)),
                     [](std::exception_ptr) {
                       // A connection that fails ends alone; the bridge keeps serving.
                     });
    }
  }
};

WebBridge::WebBridge(ipc::Dispatcher& dispatcher, app::AppContext& app, std::string secret, BridgeLimits limits)
    : impl_(std::make_unique<Impl>(dispatcher, app, std::move(secret), limits)) {}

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
    asio::post(impl->ioc, [impl, text = std::move(text)] { impl->broadcast(text); });
  });
  return impl_->port;
}

void WebBridge::run() {
  if (impl_->limits.stop_on_signals) {
    impl_->signals.add(SIGINT);
    impl_->signals.add(SIGTERM);
    impl_->signals.async_wait([this](const beast::error_code& ec, int) {
      if (!ec) stop();
    });
  }
  asio::co_spawn(impl_->ioc, impl_->accept_loop(), asio::detached);
  impl_->ioc.run();
}

void WebBridge::stop() { impl_->ioc.stop(); }

std::size_t WebBridge::accept_failures() const { return impl_->accept_failures.load(); }

}  // namespace orv::shell::web
