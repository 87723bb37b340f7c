#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "shell/desktop/desktop_shell.hpp"

namespace orv::shell::desktop {

inline constexpr const char* kMainLabel = "main";
inline constexpr const char* kSplashLabel = "splashscreen";
inline constexpr const char* kAppOrigin = "app://orvenil/";
inline constexpr const char* kPhotoScheme = "photo";

struct DesktopShell::State {
  WebKitWebContext* context = nullptr;
  GtkWidget* main_window = nullptr;
  WebKitWebView* main_view = nullptr;
  GtkWidget* splash_window = nullptr;  // null once closed
  WebKitWebView* splash_view = nullptr;

  ipc::Dispatcher* dispatcher = nullptr;
  app::AppContext* app = nullptr;
  int event_subscription = 0;

  std::optional<std::filesystem::path> smoke_report;
  int exit_code = 0;
};

using State = DesktopShell::State;

// Runs `fn` on the GTK main thread.
void run_on_main(std::function<void()> fn);

void register_schemes(State& state);
// The page's script-message channel: commands of the table and the shell's own operations.
void install_ipc(State& state, WebKitUserContentManager* ucm);
// Opens a web, mail or phone address with the desktop's default handler.
void open_external(const std::string& url);
void start_smoke_watch(State& state);

}  // namespace orv::shell::desktop
