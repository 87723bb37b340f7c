#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace orv::app {
struct AppContext;
}
namespace orv::ipc {
class Dispatcher;
}

namespace orv::shell::web {

// Browser mode: the UI, the command calls and the event stream on 127.0.0.1, all behind a
// per-run secret (cookie or X-Orvenil-Key header) with Host and Origin checks.
class WebBridge {
 public:
  WebBridge(ipc::Dispatcher& dispatcher, app::AppContext& app, std::string secret);
  ~WebBridge();

  // Binds 127.0.0.1:port (0: any free port) and returns the port bound. Throws on failure.
  std::uint16_t listen(std::uint16_t port);

  // Serves until stop() or SIGINT/SIGTERM.
  void run();
  void stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace orv::shell::web
