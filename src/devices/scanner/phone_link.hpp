#pragma once

// Boost 1.74 coroutines with GCC 12 need <utility> ahead of Asio.
#include <utility>

#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include <cstddef>
#include <deque>
#include <string>

#include "devices/scanner/certificate.hpp"

// What the scanner server keeps of one WebSocket phone, on the plain or the secure port, and the
// TLS settings of the secure one. Used by the server only.
namespace orv::devices::scanner::detail {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using asio::awaitable;
using asio::use_awaitable;

// The lowest layer of either stream: the TCP stream with its timer.
template <class Stream>
beast::tcp_stream& tcp_of(Stream& stream) {
  return beast::get_lowest_layer(stream);
}

// A connected WebSocket phone, on either port. The phone set and the broadcasts treat both
// alike; only writing and closing know the stream.
struct Phone {
  Phone(std::string p, std::string c) : peer(std::move(p)), code(std::move(c)) {}
  virtual ~Phone() = default;
  Phone(const Phone&) = delete;
  Phone& operator=(const Phone&) = delete;

  virtual awaitable<beast::error_code> write_text(const std::string& text) = 0;
  // The closing handshake with `reason`, or the connection cut when that fails.
  virtual awaitable<void> close_with(websocket::close_reason reason) = 0;
  // Cut at once, no closing handshake.
  virtual void cut() = 0;

  const std::string peer;
  const std::string code;  // the pairing code it came with
  std::deque<std::string> outbox;
  std::size_t waiting = 0;  // requests waiting for the desktop
  bool writing = false;
  bool gone = false;
};

template <class Stream>
struct PhoneOn final : Phone {
  PhoneOn(Stream stream, std::string p, std::string c) : Phone(std::move(p), std::move(c)), ws(std::move(stream)) {}

  awaitable<beast::error_code> write_text(const std::string& text) override {
    ws.text(true);
    beast::error_code ec;
    co_await ws.async_write(asio::buffer(text), asio::redirect_error(use_awaitable, ec));
    co_return ec;
  }

  awaitable<void> close_with(websocket::close_reason reason) override {
    beast::error_code ec;
    co_await ws.async_close(reason, asio::redirect_error(use_awaitable, ec));
    if (ec) cut();
  }

  void cut() override {
    beast::error_code ignored;
    tcp_of(ws).socket().close(ignored);
  }

  websocket::stream<Stream> ws;
};

// The secure port's TLS settings with this identity: TLS 1.2 or later, every connection a full
// handshake (no tickets or session cache to hold memory), no renegotiation. Throws when OpenSSL
// refuses the certificate or key.
boost::asio::ssl::context tls_server_context(const TlsIdentity& identity);

}  // namespace orv::devices::scanner::detail
