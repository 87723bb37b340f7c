#pragma once

#include <filesystem>
#include <memory>
#include <optional>

namespace orv::app {
struct AppContext;
}
namespace orv::ipc {
class Dispatcher;
}

namespace orv::shell::desktop {

// The native shell: the hidden main window with the embedded UI and the splash window,
// the app:// and photo:// schemes, the page's script-message channel, dialogs and links.
class DesktopShell {
 public:
  // Nothing when there is no display to open windows on.
  static std::unique_ptr<DesktopShell> create();
  ~DesktopShell();

  // Shows the splash at once; the main window starts hidden.
  void create_windows();

  // Commands can be answered from here on.
  void attach(ipc::Dispatcher& dispatcher, app::AppContext& app);

  // For tests: once the main window shows with its first screen and the splash is gone (or
  // after a time limit), write a JSON report and a PNG of the main window, then end the run.
  void enable_smoke_report(const std::filesystem::path& report);

  // Runs until the main window is closed; returns the exit code.
  int run();

  struct State;

 private:
  DesktopShell();
  std::unique_ptr<State> state_;
};

}  // namespace orv::shell::desktop
