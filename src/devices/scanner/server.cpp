// Boost 1.74 coroutines with GCC 12 need <utility> ahead of Asio.
#include <utility>

#include "devices/scanner/server.hpp"

#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include <algorithm>
#include <array>
#include <deque>
#include <future>
#include <iostream>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <type_traits>

#include <fmt/format.h>

#include "app/app_context.hpp"
#include "core/uuid.hpp"
#include "devices/scanner/answers.hpp"
#include "devices/scanner/certificate.hpp"
#include "devices/scanner/hub.hpp"
#include "devices/scanner/messages.hpp"
#include "devices/scanner/phone_link.hpp"
#include "devices/scanner/phone_request.hpp"
#include "shell/assets.hpp"

namespace orv::devices::scanner {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace ssl = asio::ssl;
using tcp = asio::ip::tcp;
using PlainStream = beast::tcp_stream;
using TlsStream = beast::ssl_stream<beast::tcp_stream>;
using asio::awaitable;
using asio::use_awaitable;

using detail::Phone;
using detail::PhoneOn;
using detail::tcp_of;
using detail::tls_server_context;

constexpr int kBacklog = 128;
constexpr std::size_t kReadChunk = 4096;
// A phone that stops reading is let go rather than queued for without end.
constexpr std::size_t kMaxQueuedForPhone = 256;
constexpr auto kHandshakeTimeout = std::chrono::seconds(5);
// Phones answer the WebSocket pings sent halfway through; one gone silent this long is dropped.
constexpr auto kPhoneIdleTimeout = std::chrono::seconds(60);
constexpr auto kLingerAfterAnswer = std::chrono::seconds(1);
// A file of the phone page goes out in pieces, each within the write time-out, so a slow
// phone gets the whole of it while one that stopped reading is let go.
constexpr std::size_t kFilePiece = 64 * 1024;
constexpr auto kPauseAfterAcceptError = std::chrono::milliseconds(100);
// How often a server at its total cap looks whether a connection has ended.
constexpr auto kFullPoll = std::chrono::milliseconds(2);
// A new run of failed accepts is told on the console at most this often.
constexpr auto kAcceptWarningGap = std::chrono::seconds(60);
// The WebSocket close code (private range) for a phone whose pairing code was replaced.
constexpr auto kCloseCodeReplaced = static_cast<websocket::close_code>(4001);

// Open while the server runs. Wakes from command threads reach its io_context only through
// it, so none arrives once the server is going away.
struct Gate {
  std::mutex mutex;
  bool open = true;
};

struct Answer {
  const char* status;
  Json body;
};

// Who is on the other end: the IP address (what limits count by) and address:port (what the
// console and the front end are told).
struct PeerName {
  std::string address;
  std::string label;
};

PeerName peer_of(const tcp::socket& socket) {
  beast::error_code ec;
  const auto ep = socket.remote_endpoint(ec);
  if (ec) return {"unknown", "unknown"};
  auto address = ep.address();
  if (address.is_v6() && address.to_v6().is_v4_mapped()) {
    address = asio::ip::make_address_v4(asio::ip::v4_mapped, address.to_v6());
  }
  return {address.to_string(), address.to_string() + ":" + std::to_string(ep.port())};
}

enum class CodeCheck { Right, Wrong, LockedOut };

std::string joined(const std::vector<std::string>& items, const char* separator) {
  std::string out;
  for (const auto& item : items) out += (out.empty() ? "" : separator) + item;
  return out;
}

// The phone page's file a target names, when it is one of the embedded files.
std::optional<shell::Asset> phone_file(std::string_view target) {
  const auto path = phone_asset_path(target);
  return path ? shell::find_asset(*path) : std::nullopt;
}

}  // namespace

struct ScannerServer::Impl {
  // Ends with the coroutine that holds it: one request waiting for the desktop.
  struct Waiting {
    explicit Waiting(std::shared_ptr<Phone> p) : phone(std::move(p)) {}
    Waiting(const Waiting&) = delete;
    Waiting& operator=(const Waiting&) = delete;
    ~Waiting() { --phone->waiting; }
    std::shared_ptr<Phone> phone;
  };

  Impl(app::AppContext& a, ServerConfig c)
      : app(a),
        hub(a.scanner),
        config(std::move(c)),
        roster(std::make_shared<ConnectionRoster>(config.connections)),
        guesses(config.guesses) {
    if (!hub) throw std::logic_error("the scanner server needs the scanner hub");
    // Whole lines in one write each: other threads print to the same streams.
    if (!config.out) config.out = [](const std::string& line) { std::cout << (line + "\n") << std::flush; };
    if (!config.err) config.err = [](const std::string& line) { std::cerr << (line + "\n") << std::flush; };
  }

  // Outlives every TLS stream: declared before the io_context whose coroutines hold them.
  std::optional<ssl::context> tls_context;
  // Declared first (after the TLS context), destroyed last: coroutines still suspended are
  // destroyed with it and may hold sockets and timers that need it.
  asio::io_context ioc{1};
  app::AppContext& app;
  std::shared_ptr<ScannerHub> hub;
  ServerConfig config;
  // Both ports together. Touched only on the server's thread (and by seats destroyed with
  // `ioc`, after it stopped).
  std::shared_ptr<ConnectionRoster> roster;
  GuessLimiter guesses;  // both ports; touched only on the server's thread
  bool accept_failing = false;
  std::optional<std::chrono::steady_clock::time_point> accept_warned;
  tcp::acceptor acceptor{ioc};
  tcp::acceptor tls_acceptor{ioc};
  std::shared_ptr<Gate> gate = std::make_shared<Gate>();
  std::set<std::shared_ptr<Phone>> phones;  // touched only on the server's thread
  std::promise<void> bound;
  std::shared_future<void> bound_future = bound.get_future().share();
  std::thread thread;

  ~Impl() {
    {
      std::lock_guard lock(gate->mutex);
      gate->open = false;
    }
    ioc.stop();
    if (thread.joinable()) thread.join();
    hub->detach_phones();
    phones.clear();
  }

  // ---------------------------------------------------------------- start-up

  void bind_and_serve() {
    const bool listening = bind();
    bool secure = false;
    if (listening) {
      hub->attach_phones(
          [this](std::string text) {
            asio::post(ioc, [this, text = std::move(text)] {
              for (const auto& phone : phones) send(phone, text);
            });
          },
          [this] { asio::post(ioc, [this] { let_go_of_replaced_codes(); }); });
      secure = bind_secure();
    } else {
      hub->set_tls_status({ServerStatus::State::Error, 0, {}, msg::kTlsNeedsServer});
    }
    bound.set_value();
    if (!listening) return;
    asio::co_spawn(ioc, accept_loop(acceptor, false), [](std::exception_ptr) {});
    if (secure) asio::co_spawn(ioc, accept_loop(tls_acceptor, true), [](std::exception_ptr) {});
    for (;;) {
      try {
        ioc.run();
        return;
      } catch (...) {
        // Whatever one connection did, the others are still served.
      }
    }
  }

  // Opens `on` at the server's address and `port`; the error's message when it cannot.
  std::optional<std::string> listen(tcp::acceptor& on, std::uint16_t port) {
    beast::error_code ec;
    const auto address = asio::ip::make_address(config.address, ec);
    if (!ec) {
      const tcp::endpoint endpoint(address, port);
      on.open(endpoint.protocol(), ec);
      if (!ec) on.set_option(asio::socket_base::reuse_address(true), ec);
      if (!ec) on.bind(endpoint, ec);
      if (!ec) on.listen(kBacklog, ec);
    }
    if (!ec) return std::nullopt;
    beast::error_code ignored;
    on.close(ignored);
    return ec == asio::error::address_in_use ? fmt::format(fmt::runtime(msg::kPortInUse), port) : ec.message();
  }

  bool bind() {
    if (auto message = listen(acceptor, config.port)) {
      hub->set_status({ServerStatus::State::Error, *message});
      config.err(fmt::format(fmt::runtime(msg::kBindFailed), config.port, *message));
      return false;
    }
    beast::error_code ec;
    const std::uint16_t port = acceptor.local_endpoint(ec).port();
    hub->set_port(port);
    hub->set_status({ServerStatus::State::Listening, {}});
    config.out(fmt::format(fmt::runtime(msg::kListening), config.address + ":" + std::to_string(port)));
    const auto hosts = hub->pairing_hosts();
    if (hosts.empty()) {
      config.err(msg::kNoLanAddress);
    } else {
      config.out(msg::kPairingHosts + joined(hosts, ", "));
    }
    return true;
  }

  // The certificate (kept or made), the TLS settings, then the second port.
  bool bind_secure() {
    if (!config.tls) {
      hub->set_tls_status({ServerStatus::State::Error, 0, {}, config.tls_off_reason});
      return false;
    }
    const auto secure_off = [this](std::string message, std::string fingerprint = {}) {
      config.err(fmt::format(fmt::runtime(msg::kTlsNotStarted), message));
      hub->set_tls_status({ServerStatus::State::Error, 0, std::move(fingerprint), std::move(message)});
      return false;
    };
    auto loaded = load_or_make_identity(config.tls->certificate_folder, hub->pairing_hosts());
    if (!loaded.identity) return secure_off(fmt::format(fmt::runtime(msg::kTlsCertificateFailed), loaded.error));
    if (!loaded.replaced_because.empty()) {
      config.err(fmt::format(fmt::runtime(msg::kTlsCertificateReplaced), loaded.replaced_because));
    }
    if (loaded.made) config.out(fmt::format(fmt::runtime(msg::kTlsCertificateMade), loaded.identity->fingerprint));
    const std::string fingerprint = loaded.identity->fingerprint;
    try {
      tls_context.emplace(tls_server_context(*loaded.identity));
    } catch (const std::exception& e) {
      tls_context.reset();
      return secure_off(fmt::format(fmt::runtime(msg::kTlsContextFailed), e.what()), fingerprint);
    }
    if (auto message = listen(tls_acceptor, config.tls->port)) {
      config.err(fmt::format(fmt::runtime(msg::kTlsBindFailed), config.tls->port, *message));
      hub->set_tls_status({ServerStatus::State::Error, 0, fingerprint, *message});
      return false;
    }
    beast::error_code ec;
    const std::uint16_t port = tls_acceptor.local_endpoint(ec).port();
    hub->set_tls_status({ServerStatus::State::Listening, port, fingerprint, {}});
    config.out(fmt::format(fmt::runtime(msg::kTlsListening), config.address + ":" + std::to_string(port)));
    return true;
  }

  awaitable<void> accept_loop(tcp::acceptor& on, bool secure) {
    for (;;) {
      beast::error_code ec;
      // While every open connection is being served, leave new ones in the system's queue until
      // one ends: a burst of phones is answered a little later instead of refused.
      while (!roster->has_room()) {
        asio::steady_timer wait(ioc, kFullPoll);
        co_await wait.async_wait(asio::redirect_error(use_awaitable, ec));
        if (ec == asio::error::operation_aborted || !on.is_open()) co_return;
      }
      tcp::socket socket = co_await on.async_accept(asio::redirect_error(use_awaitable, ec));
      if (ec == asio::error::operation_aborted) co_return;
      if (ec) {  // out of descriptors or the like: say so once, breathe, then go on
        accept_failed(ec);
        asio::steady_timer pause(ioc, kPauseAfterAcceptError);
        co_await pause.async_wait(asio::redirect_error(use_awaitable, ec));
        continue;
      }
      accept_failing = false;
      // Answers are small and wanted at once: no waiting to fill a segment.
      socket.set_option(tcp::no_delay(true), ec);
      PeerName peer = peer_of(socket);
      if (secure) {
        admit(std::make_shared<TlsStream>(std::move(socket), *tls_context), std::move(peer));
      } else {
        admit(std::make_shared<PlainStream>(std::move(socket)), std::move(peer));
      }
    }
  }

  // Counts the connection against the caps and serves it, or closes it unread when its
  // address is at its cap (or the room went meanwhile).
  template <class Stream>
  void admit(std::shared_ptr<Stream> stream, PeerName peer) {
    // Closing to make room happens only while the connection waits for its request, before
    // the stream is handed on to a WebSocket session.
    const auto id = roster->admit(peer.address, [weak = std::weak_ptr(stream)] {
      beast::error_code ignored;
      if (auto s = weak.lock()) tcp_of(*s).socket().close(ignored);
    });
    if (!id) {
      beast::error_code ignored;
      tcp_of(*stream).socket().close(ignored);
      return;
    }
    asio::co_spawn(ioc, connection(std::move(stream), std::move(peer), RosterSeat(roster, *id)),
                   [](std::exception_ptr) {});
  }

  // The first failure of a run is told, unless the last run was told less than a minute ago.
  void accept_failed(const beast::error_code& ec) {
    if (accept_failing) return;
    accept_failing = true;
    const auto now = std::chrono::steady_clock::now();
    if (accept_warned && now - *accept_warned < kAcceptWarningGap) return;
    accept_warned = now;
    config.err(fmt::format(fmt::runtime(msg::kAcceptFailing), ec.message()));
  }

  // ---------------------------------------------------------------- pairing codes

  // The code a caller presents, counted against its address when wrong. A caller that
  // presents none is not guessing; one that is locked out is not even compared.
  CodeCheck check_code(const HttpRequest& req, const std::string& address) {
    const auto now = std::chrono::steady_clock::now();
    if (guesses.locked(address, now)) return CodeCheck::LockedOut;
    const std::string presented = presented_code(req);
    if (hub->code_matches(presented)) return CodeCheck::Right;
    if (!presented.empty()) guesses.wrong(address, now);
    return CodeCheck::Wrong;
  }

  // ---------------------------------------------------------------- waiting for the desktop

  bool emit(const char* event, const Json& payload) {
    try {
      app.events.emit(event, payload);
      return true;
    } catch (...) {
      return false;
    }
  }

  // A handoff and the timer that bounds the wait for it; delivering cuts the wait short.
  template <class T>
  std::pair<std::shared_ptr<Handoff<T>>, std::shared_ptr<asio::steady_timer>> armed_wait(
      std::chrono::milliseconds limit) {
    auto timer = std::make_shared<asio::steady_timer>(ioc);
    timer->expires_after(limit);
    std::weak_ptr<asio::steady_timer> weak = timer;
    auto wake = [gate = gate, weak, ex = ioc.get_executor()] {
      std::lock_guard lock(gate->mutex);
      if (!gate->open) return;
      asio::post(ex, [weak] {
        if (auto t = weak.lock()) t->cancel();
      });
    };
    return {std::make_shared<Handoff<T>>(std::move(wake)), std::move(timer)};
  }

  template <class T>
  awaitable<std::optional<T>> wait(const std::shared_ptr<Handoff<T>>& handoff, asio::steady_timer& timer) {
    if (!handoff->has_value()) {
      beast::error_code ec;
      co_await timer.async_wait(asio::redirect_error(use_awaitable, ec));
    }
    co_return handoff->close();
  }

  // Hands one request to the front end and waits for its answer.
  awaitable<Json> run_request(Json request, std::string peer) {
    const std::string id = request.at("id").get<std::string>();
    auto [handoff, timer] = armed_wait<Json>(config.scan_wait);
    hub->add_scan(id, handoff);
    request["peer"] = std::move(peer);
    if (!emit("mobile-request", request)) {
      hub->remove_scan(id, handoff);
      handoff->close();
      co_return answers::scan_not_delivered();
    }
    auto answer = co_await wait(handoff, *timer);
    if (!answer) {
      hub->remove_scan(id, handoff);
      co_return answers::scan_timeout();
    }
    co_return std::move(*answer);
  }

  awaitable<Answer> pair(const HttpRequest& req, const std::string& peer) {
    const auto body = parse_phone_json(req.body);
    const auto ask = body ? answers::read_pairing_ask(*body) : std::nullopt;
    if (!ask) co_return Answer{answers::kBadRequest, answers::invalid_payload()};

    const std::string id = new_uuid();
    auto [handoff, timer] = armed_wait<bool>(config.pair_wait);
    if (!hub->add_pairing(id, handoff)) co_return Answer{answers::kOk, answers::pair_busy()};
    const Json shown{{"deviceId", ask->device_id}, {"deviceName", ask->device_name}, {"id", id}, {"peer", peer}};
    if (!emit("mobile-pair-request", shown)) {
      hub->remove_pairing(id, handoff);
      handoff->close();
      co_return Answer{answers::kOk, answers::pair_not_delivered()};
    }
    const auto allow = co_await wait(handoff, *timer);
    hub->remove_pairing(id, handoff);
    emit("mobile-pair-closed", Json{{"id", id}});
    if (!allow) co_return Answer{answers::kOk, answers::pair_timeout()};
    co_return Answer{answers::kOk, *allow ? answers::pair_approved(hub->pairing_code(), hub->desktop_name())
                                          : answers::pair_denied()};
  }

  // ---------------------------------------------------------------- HTTP

  awaitable<Answer> answer(const HttpRequest& req, const PeerName& peer) {
    switch (route_of(req.method, req.target)) {
      case Route::Status: {
        const CodeCheck code = check_code(req, peer.address);
        if (code == CodeCheck::LockedOut) co_return Answer{answers::kTooManyRequests, answers::too_many_guesses()};
        co_return Answer{answers::kOk,
                         answers::status(hub->port(), hub->desktop_name(), code == CodeCheck::Right)};
      }
      case Route::Pair: {
        Answer paired = co_await pair(req, peer.label);
        co_return paired;
      }
      case Route::Scan: {
        const CodeCheck code = check_code(req, peer.address);
        if (code == CodeCheck::LockedOut) co_return Answer{answers::kTooManyRequests, answers::too_many_guesses()};
        if (code != CodeCheck::Right) co_return Answer{answers::kUnauthorized, answers::unauthorized()};
        const auto body = parse_phone_json(req.body);
        auto request = body ? normalize_request(*body, new_uuid) : std::nullopt;
        if (!request) co_return Answer{answers::kBadRequest, answers::invalid_payload()};
        Json result = co_await run_request(std::move(*request), peer.label);
        co_return Answer{answers::kOk, std::move(result)};
      }
      case Route::Preflight: co_return Answer{answers::kNoContent, nullptr};
      case Route::Phone:  // a file of the phone page that is not there
      case Route::NotFound: break;
    }
    co_return Answer{answers::kNotFound, answers::not_found()};
  }

  static std::string wire(const Answer& a) { return http_answer(a.status, a.body.is_null() ? "" : answers::text(a.body)); }

  // Until its request is whole the connection may be closed to make room for a new one; the
  // head is due within the head deadline, the rest within the request deadline. On the secure
  // port the TLS handshake comes first, within the head deadline too.
  template <class Stream>
  awaitable<void> connection(std::shared_ptr<Stream> shared, PeerName peer, RosterSeat seat) {
    Stream& stream = *shared;
    const auto accepted = std::chrono::steady_clock::now();
    const auto head_due = accepted + std::min(config.head_deadline, config.request_deadline);
    if constexpr (std::is_same_v<Stream, TlsStream>) {
      beast::error_code ec;
      tcp_of(stream).expires_at(std::min(head_due, std::chrono::steady_clock::now() + config.read_timeout));
      co_await stream.async_handshake(ssl::stream_base::server, asio::redirect_error(use_awaitable, ec));
      if (ec) co_return;
    }
    RequestAssembler assembler(config.max_request);
    std::array<char, kReadChunk> chunk;
    for (;;) {
      beast::error_code ec;
      const auto due = assembler.head_end() ? accepted + config.request_deadline : head_due;
      tcp_of(stream).expires_at(std::min(due, std::chrono::steady_clock::now() + config.read_timeout));
      const std::size_t n =
          co_await stream.async_read_some(asio::buffer(chunk), asio::redirect_error(use_awaitable, ec));
      // Silent too long, past a deadline, gone, closed to make room, or sending too much: the
      // connection ends without an answer.
      if (ec) co_return;
      const auto state = assembler.feed(std::string_view(chunk.data(), n));
      if (state == RequestAssembler::State::TooLong) co_return;
      if (state == RequestAssembler::State::Complete) break;
    }
    seat.serving();
    tcp_of(stream).expires_never();
    const std::size_t head_end = *assembler.head_end();
    const HttpRequest req = parse_request(assembler.bytes(), head_end);
    if (assembler.websocket()) {
      const std::string_view head = std::string_view(assembler.bytes()).substr(0, head_end + 4);
      co_await phone_session(std::move(stream), req, head, peer);
      co_return;
    }
    if (route_of(req.method, req.target) == Route::Phone) {
      if (const auto file = phone_file(req.target)) {
        std::string file_head = static_answer_head(file->path, shell::content_type_for(file->path), file->bytes.size());
        co_await write_and_close(stream, std::move(file_head), file->bytes);
        co_return;
      }
    }
    const Answer reply = co_await answer(req, peer);
    // Temporaries stay out of co_await expressions: GCC 12 may destroy them too early.
    std::string text = wire(reply);
    co_await write_and_close(stream, std::move(text));
  }

  // Writes the answer (`head`, then `body`, which lives as long as the program: an embedded
  // file) and ends the connection.
  template <class Stream>
  awaitable<void> write_and_close(Stream& stream, std::string head, std::string_view body = {}) {
    beast::error_code ec;
    tcp_of(stream).expires_after(config.read_timeout);
    co_await asio::async_write(stream, asio::buffer(head), asio::redirect_error(use_awaitable, ec));
    while (!ec && !body.empty()) {
      const std::string_view piece = body.substr(0, kFilePiece);
      body.remove_prefix(piece.size());
      tcp_of(stream).expires_after(config.read_timeout);
      co_await asio::async_write(stream, asio::buffer(piece.data(), piece.size()), asio::redirect_error(use_awaitable, ec));
    }
    if (ec) {
      tcp_of(stream).close();
      co_return;
    }
    if constexpr (std::is_same_v<Stream, TlsStream>) {
      // The TLS end of the answer; the phone's own close (or the linger time) ends the wait.
      tcp_of(stream).expires_after(kLingerAfterAnswer);
      co_await stream.async_shutdown(asio::redirect_error(use_awaitable, ec));
      tcp_of(stream).close();
    } else {
      stream.socket().shutdown(tcp::socket::shutdown_send, ec);
      // Read what the phone still sends until it closes too, so closing does not reset the
      // connection before the answer is read.
      std::array<char, 512> rest;
      std::size_t drained = 0;
      stream.expires_after(kLingerAfterAnswer);
      while (!ec && drained < config.max_request) {
        const std::size_t n = co_await stream.async_read_some(asio::buffer(rest), asio::redirect_error(use_awaitable, ec));
        drained += n;
      }
      stream.close();
    }
  }

  // ---------------------------------------------------------------- WebSocket

  template <class Stream>
  awaitable<void> phone_session(Stream stream, const HttpRequest& head, std::string_view raw_head,
                                const PeerName& peer_name) {
    const std::string& peer = peer_name.label;
    const CodeCheck code = check_code(head, peer_name.address);
    if (code != CodeCheck::Right) {
      std::string refusal = code == CodeCheck::LockedOut
                                ? wire({answers::kTooManyRequests, answers::too_many_guesses()})
                                : wire({answers::kUnauthorized, answers::websocket_unauthorized()});
      co_await write_and_close(stream, std::move(refusal));
      co_return;
    }
    http::request_parser<http::empty_body> parser;
    parser.header_limit(static_cast<std::uint32_t>(config.max_request));
    beast::error_code ec;
    parser.put(asio::buffer(raw_head.data(), raw_head.size()), ec);
    if (ec || !parser.is_header_done() || !websocket::is_upgrade(parser.get())) {
      std::string refusal = wire({answers::kBadRequest, answers::invalid_payload()});
      co_await write_and_close(stream, std::move(refusal));
      co_return;
    }

    auto phone = std::make_shared<PhoneOn<Stream>>(std::move(stream), peer, presented_code(head));
    tcp_of(phone->ws).expires_never();
    phone->ws.set_option(websocket::stream_base::timeout{kHandshakeTimeout, kPhoneIdleTimeout, true});
    phone->ws.read_message_max(config.max_request);
    co_await phone->ws.async_accept(parser.get(), asio::redirect_error(use_awaitable, ec));
    if (ec) co_return;

    phones.insert(phone);
    // A code replaced during the handshake found no phone to let go: this one goes now.
    if (!hub->code_matches(phone->code)) let_go(phone);
    config.out(msg::kPhoneConnected + peer);
    emit("mobile-device-connected", Json{{"peer", peer}});
    send(phone, answers::text(answers::hello(hub->context())));

    beast::flat_buffer buffer;
    for (;;) {
      co_await phone->ws.async_read(buffer, asio::redirect_error(use_awaitable, ec));
      if (ec) break;
      if (phone->ws.got_text()) on_phone_message(phone, beast::buffers_to_string(buffer.data()));
      buffer.consume(buffer.size());
    }

    phone->gone = true;
    phone->outbox.clear();
    phones.erase(phone);
    config.out(msg::kPhoneDisconnected + peer);
    emit("mobile-device-disconnected", Json{{"peer", peer}});
  }

  // PING is answered, requests go to the front end, anything else is ignored.
  void on_phone_message(const std::shared_ptr<Phone>& phone, const std::string& text) {
    try {
      const auto message = parse_phone_json(text);
      if (!message) return;
      if (message->is_object() && message->value("event", Json()) == "PING") {
        send(phone, answers::text(answers::pong()));
        return;
      }
      auto request = normalize_request(*message, new_uuid);
      if (!request) return;
      if (phone->waiting >= config.max_waiting_per_phone) {
        send(phone, answers::text(answers::response(request->at("id").get<std::string>(), answers::too_many_waiting())));
        return;
      }
      ++phone->waiting;  // counted before the request runs, so a burst is counted whole
      asio::co_spawn(ioc, answer_phone(phone, std::move(*request)), [](std::exception_ptr) {});
    } catch (...) {
      // One message the server cannot handle is dropped like any other it does not know.
    }
  }

  awaitable<void> answer_phone(std::shared_ptr<Phone> phone, Json request) {
    Waiting waiting(phone);
    const std::string id = request.at("id").get<std::string>();
    const Json result = co_await run_request(std::move(request), phone->peer);
    send(phone, answers::text(answers::response(id, result)));
  }

  // Phones that came with a code no longer in force are sent away.
  void let_go_of_replaced_codes() {
    for (const auto& phone : phones) {
      if (!hub->code_matches(phone->code)) let_go(phone);
    }
  }

  // Nothing more goes out but the closing handshake; the session ends when it is done (or
  // its time-out passes) and says the phone is gone as usual.
  void let_go(const std::shared_ptr<Phone>& phone) {
    if (phone->gone) return;
    phone->gone = true;
    phone->outbox.clear();
    asio::co_spawn(ioc, close_phone(phone), [](std::exception_ptr) {});
  }

  awaitable<void> close_phone(std::shared_ptr<Phone> phone) {
    const websocket::close_reason reason(kCloseCodeReplaced, msg::kCodeReplaced);
    co_await phone->close_with(reason);
  }

  void send(const std::shared_ptr<Phone>& phone, std::string text) {
    if (phone->gone) return;
    if (phone->outbox.size() >= kMaxQueuedForPhone) {
      phone->gone = true;
      phone->outbox.clear();
      phone->cut();
      return;
    }
    phone->outbox.push_back(std::move(text));
    if (!phone->writing) {
      phone->writing = true;
      asio::co_spawn(ioc, drain(phone), [](std::exception_ptr) {});
    }
  }

  awaitable<void> drain(std::shared_ptr<Phone> phone) {
    while (!phone->outbox.empty() && !phone->gone) {
      std::string text = std::move(phone->outbox.front());
      phone->outbox.pop_front();
      const beast::error_code ec = co_await phone->write_text(text);
      if (ec) {
        phone->outbox.clear();
        break;
      }
    }
    phone->writing = false;
  }
};

ScannerServer::ScannerServer(app::AppContext& app, ServerConfig config)
    : impl_(std::make_unique<Impl>(app, std::move(config))) {}

ScannerServer::~ScannerServer() = default;

void ScannerServer::start() {
  if (impl_->thread.joinable()) return;
  impl_->thread = std::thread([impl = impl_.get()] { impl->bind_and_serve(); });
}

void ScannerServer::wait_until_bound() { impl_->bound_future.wait(); }

}  // namespace orv::devices::scanner
