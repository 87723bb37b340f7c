#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "devices/scanner/http_wire.hpp"
#include "devices/scanner/limits.hpp"

namespace orv::app {
struct AppContext;
}

namespace orv::devices::scanner {

struct ServerConfig {
  std::string address = "0.0.0.0";
  std::uint16_t port = 8080;  // 0: any free port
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

// The phone scanner's HTTP and WebSocket server on one port. It shares its state with the
// commands through `app.scanner`, which must be set, and tells the front end through
// `app.events`. Serves on a thread of its own until destroyed.
class ScannerServer {
 public:
  ScannerServer(app::AppContext& app, ServerConfig config);
  ~ScannerServer();
  ScannerServer(const ScannerServer&) = delete;
  ScannerServer& operator=(const ScannerServer&) = delete;

  // Binds and serves on the server's thread; returns at once. A bind failure is reported
  // on the console and in the hub's status; the server then stays down.
  void start();
  // Blocks until the bind attempt has finished (the status is no longer "starting").
  void wait_until_bound();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace orv::devices::scanner
