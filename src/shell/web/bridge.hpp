#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "shell/web/request_judge.hpp"

namespace orv::app {
struct AppContext;
}
namespace orv::ipc {
class Dispatcher;
}

namespace orv::shell::web {

// What one page or one stuck client may hold. Tests shorten them.
struct BridgeLimits {
  // A request's header block is due this long after the connection opens (or, on a kept-alive
  // connection, after its first byte); a client that trickles it is cut off when it passes.
  std::chrono::milliseconds head_deadline{2'000};
  // The same for its last body byte; also how long a kept-alive connection may stay silent.
  std::chrono::milliseconds request_deadline{10'000};
  // For writing one answer.
  std::chrono::milliseconds write_deadline{30'000};
  // Open connections, event streams included. At the cap a new connection takes the place of
  // the one that has waited longest for its header; when every open one is being served, the
  // new one is closed as soon as it is accepted.
  std::size_t max_connections = 256;
  std::uint64_t max_command_body = kMaxCommandBody;
  // Event messages queued for one page; a page with more than this waiting has stopped
  // reading and is dropped (its socket closed; the page reconnects when it wakes up).
  std::size_t events_outbox = 256;
  // The pause after a failed accept (out of descriptors): the loop must not spin.
  std::chrono::milliseconds accept_backoff{100};
  // Stop on SIGINT and SIGTERM (the program); tests stop the bridge themselves.
  bool stop_on_signals = true;
};

// Browser mode: the UI, the command calls and the event stream on 127.0.0.1. Every request is
// judged by its header first (Host, Origin, key: see request_judge.hpp); the per-run secret
// comes in the X-Orvenil-Key header, the /events protocol list, or the `key` query parameter
// of /photos/*, never in a cookie. The built front end itself needs no key.
class WebBridge {
 public:
  WebBridge(ipc::Dispatcher& dispatcher, app::AppContext& app, std::string secret, BridgeLimits limits = {});
  ~WebBridge();

  // Binds 127.0.0.1:port (0: any free port) and returns the port bound. Throws on failure.
  std::uint16_t listen(std::uint16_t port);

  // Serves until stop() (or SIGINT/SIGTERM when the limits say so).
  void run();
  // From any thread.
  void stop();

  // Failed accepts so far (each followed by the back-off pause); from any thread.
  std::size_t accept_failures() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace orv::shell::web
