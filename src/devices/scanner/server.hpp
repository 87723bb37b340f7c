#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "devices/scanner/http_wire.hpp"
#include "devices/scanner/limits.hpp"
#include "devices/scanner/messages.hpp"

namespace orv::app {
struct AppContext;
}

namespace orv::devices::scanner {

// The same routes over TLS on a second port, for the phone page: phones' browsers allow the
// camera only on a secure page.
struct TlsSetup {
  std::uint16_t port = 8081;  // 0: any free port
  // Where the certificate and its key are kept (made there at the first start).
  std::filesystem::path certificate_folder;
};

struct ServerConfig {
  std::string address = "0.0.0.0";
  std::uint16_t port = 8080;  // 0: any free port
  std::optional<TlsSetup> tls;
  // The secure port's status message when `tls` is not set.
  std::string tls_off_reason = msg::kTlsOff;
  std::chrono::milliseconds scan_wait{12'000};
  std::chrono::milliseconds pair_wait{60'000};
  std::chrono::milliseconds read_timeout{5'000};  // each read of an HTTP request, each answer written
  // From the accept to the end of the request's head, and to its last body byte (however
  // they trickle in); past either the connection is closed without an answer.
  std::chrono::milliseconds head_deadline{2'000};
  std::chrono::milliseconds request_deadline{10'000};
  std::size_t max_request = kMaxRequestBytes;
  // Open connections. One over its address's cap is closed at once, unread; at the total cap
  // a new one takes the place of the one that has waited longest for its request, or waits in
  // the system's queue while every open connection is being served.
  ConnectionLimits connections;
  // Wrong pairing codes before an address is answered 429 for a while.
  GuessLimits guesses;
  // Requests of one WebSocket phone waiting for the desktop at once; one more is refused.
  std::size_t max_waiting_per_phone = 32;
  // Console lines; standard output and error when not set.
  std::function<void(const std::string&)> out;
  std::function<void(const std::string&)> err;
};

// The phone scanner's HTTP and WebSocket server on one port, and the same over TLS on a second
// one when `tls` is set. It shares its state with the commands through `app.scanner`, which
// must be set, and tells the front end through `app.events`. Serves on a thread of its own
// until destroyed.
class ScannerServer {
 public:
  ScannerServer(app::AppContext& app, ServerConfig config);
  ~ScannerServer();
  ScannerServer(const ScannerServer&) = delete;
  ScannerServer& operator=(const ScannerServer&) = delete;

  // Binds and serves on the server's thread; returns at once. A bind failure is reported
  // on the console and in the hub's status; the server then stays down. The secure port's
  // certificate is loaded or made there first; without it, or when its port cannot be bound,
  // the secure port stays down and the plain one serves on.
  void start();
  // Blocks until both bind attempts have finished (neither status is "starting").
  void wait_until_bound();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace orv::devices::scanner
