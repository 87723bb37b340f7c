#pragma once

#include <string>

namespace orv::app {
struct AppContext;
}

namespace orv::ipc {

// What a handler may ask for besides its arguments: the application (data folder, the
// managed objects, events) and the label of the window that called.
struct CommandContext {
  app::AppContext& app;
  std::string window;
};

}  // namespace orv::ipc
