/*
 * Builds the splash and main windows, ties the main page to the application's commands and events,
 * and runs the GTK loop until something quits it. The order is create, create_windows, attach,
 * then run, because attach loads its page into a view that create_windows made. All of these steps
 * work on one State object, which the signal handlers and queued jobs also reach by pointer or
 * reference. Work that touches the web view from an event is passed through run_on_main.
 */
#include "shell/desktop/desktop_shell.hpp"

#include <cstdlib>
#include <iostream>

#include <nlohmann/json.hpp>

#include "app/app_context.hpp"
#include "platform/opener.hpp"
#include "shell/desktop/html_print.hpp"
#include "shell/desktop/page_scripts.hpp"
#include "shell/desktop/state.hpp"

namespace orv::shell::desktop {
namespace {

using Json = nlohmann::json;

// The main view stays on the embedded app; links to the web go to the desktop's browser.
gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer) {
  // Returning FALSE leaves other decisions, such as those about responses, to WebKit's default
  // handling.
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    return FALSE;
  }
  auto* action = webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const std::string uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  // Searching backwards from position 0 can only match at the start, so this is a prefix test.
  const bool in_app = uri.rfind(kAppOrigin, 0) == 0 || uri == "about:blank";
  if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && in_app) {
    webkit_policy_decision_use(decision);
    return TRUE;
  }
  // The user gesture is required so that a script or redirect cannot launch the browser by itself.
  // Whatever happens here, the view ignores the request, which also means that a new window is
  // refused even for an in-app address.
  if (platform::is_openable_url(uri) && webkit_navigation_action_is_user_gesture(action)) open_external(uri);
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

WebKitWebView* new_view(WebKitWebContext* context, WebKitUserContentManager* ucm) {
  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager", ucm,
                                            nullptr));
  WebKitSettings* settings = webkit_web_view_get_settings(view);
  webkit_settings_set_enable_developer_extras(settings, FALSE);
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  return view;
}

void center_and_size(GtkWindow* window, int width, int height) {
  gtk_window_set_default_size(window, width, height);
  gtk_window_set_position(window, GTK_WIN_POS_CENTER);
}

}  // namespace

// Queues the function on GLib's main loop and returns without waiting, even when called on the
// main thread. It may be called from any thread, but captured references must still be valid when
// the job runs.
void run_on_main(std::function<void()> fn) {
  auto* job = new std::function<void()>(std::move(fn));
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        (*static_cast<std::function<void()>*>(data))();
        // Removing the source makes the job run once; GLib then calls the last lambda, which frees
        // the heap copy.
        return G_SOURCE_REMOVE;
      },
      job, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

void open_external(const std::string& url) {
  if (!platform::is_openable_url(url)) return;
  GError* error = nullptr;
  if (!g_app_info_launch_default_for_uri(url.c_str(), nullptr, &error)) {
    std::cerr << "Could not open " << url << ": " << (error ? error->message : "no handler") << std::endl;
    g_clear_error(&error);
  }
}

DesktopShell::DesktopShell() : state_(std::make_unique<State>()) {}

// Defaulted here because the header only declares State, and the unique_ptr needs the full type to
// delete it.
DesktopShell::~DesktopShell() = default;

std::unique_ptr<DesktopShell> DesktopShell::create() {
  // Unlike gtk_init, this check reports a missing display instead of ending the process, so the
  // caller gets a null pointer.
  if (!gtk_init_check(nullptr, nullptr)) return nullptr;
  return std::unique_ptr<DesktopShell>(new DesktopShell());
}

void DesktopShell::create_windows() {
  State& s = *state_;
  s.context = webkit_web_context_new();
  // The schemes come before any load because the splash page already uses the app origin.
  register_schemes(s);

  // Splash: small, frameless, transparent, on top, shown at once.
  s.splash_window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWindow* splash = GTK_WINDOW(s.splash_window);
  gtk_window_set_title(splash, "Orvenil - Loading");
  center_and_size(splash, 500, 300);
  gtk_window_set_resizable(splash, FALSE);
  gtk_window_set_decorated(splash, FALSE);
  gtk_window_set_keep_above(splash, TRUE);
  // The visual must be set before the window is realized. Transparency needs all three layers: an
  // alpha-capable visual, no theme background painted by GTK, and a clear web view background.
  if (GdkVisual* rgba = gdk_screen_get_rgba_visual(gtk_widget_get_screen(s.splash_window))) {
    gtk_widget_set_visual(s.splash_window, rgba);
  }
  gtk_widget_set_app_paintable(s.splash_window, TRUE);
  s.splash_view = new_view(s.context, webkit_user_content_manager_new());
  const GdkRGBA clear{0, 0, 0, 0};
  webkit_web_view_set_background_color(s.splash_view, &clear);
  gtk_container_add(GTK_CONTAINER(s.splash_window), GTK_WIDGET(s.splash_view));
  // Clearing both pointers lets other code holding State see that the splash is gone.
  g_signal_connect(s.splash_window, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer data) {
                     auto* st = static_cast<State*>(data);
                     st->splash_window = nullptr;
                     st->splash_view = nullptr;
                   }),
                   &s);
  webkit_web_view_load_uri(s.splash_view, (std::string(kAppOrigin) + "splash/index.html").c_str());
  gtk_widget_show_all(s.splash_window);

  // Main: hidden until the page has settled and asks to be shown.
  s.main_window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWindow* main = GTK_WINDOW(s.main_window);
  gtk_window_set_title(main, "Orvenil");
  center_and_size(main, 1280, 800);
  GdkGeometry min{};
  min.min_width = 1024;
  min.min_height = 768;
  gtk_window_set_geometry_hints(main, nullptr, &min, GDK_HINT_MIN_SIZE);
  gtk_window_set_resizable(main, TRUE);
  WebKitUserContentManager* ucm = webkit_user_content_manager_new();
  // Injection at document start puts this script ahead of the page's own scripts, and only in the
  // top frame.
  webkit_user_content_manager_add_script(
      ucm, webkit_user_script_new(kPageScript, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                  WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr));
  install_ipc(s, ucm);
  s.main_view = new_view(s.context, ucm);
  g_signal_connect(s.main_view, "decide-policy", G_CALLBACK(on_decide_policy), &s);
  gtk_container_add(GTK_CONTAINER(s.main_window), GTK_WIDGET(s.main_view));
  // Only the view is shown here, so showing the window later is enough to reveal both.
  gtk_widget_show(GTK_WIDGET(s.main_view));
  // Closing the main window ends the run.
  g_signal_connect(s.main_window, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer) { gtk_main_quit(); }), nullptr);
}

// Keeps plain pointers to both arguments, so they must outlive their use by the shell. The app
// pointer is set before install_html_printing, which reads it from State.
void DesktopShell::attach(ipc::Dispatcher& dispatcher, app::AppContext& app) {
  State& s = *state_;
  s.dispatcher = &dispatcher;
  s.app = &app;
  app.save_targets.enable_dialogs();
  install_html_printing(s);
  s.event_subscription = app.events.subscribe([&s](const std::string& event, const Json& payload) {
    // Event "saved" with payload {"id":7} becomes a call with the arguments "saved", {"id":7}. The
    // leading test drops events that arrive before the page has defined its hook, and the replace
    // handler substitutes invalid UTF-8 instead of throwing.
    std::string script = "window.__orvenilEvent && window.__orvenilEvent(" +
                         Json(event).dump(-1, ' ', false, Json::error_handler_t::replace) + ", " +
                         payload.dump(-1, ' ', false, Json::error_handler_t::replace) + ");";
    // The script text is finished before queuing because the payload is only borrowed for this
    // callback; the job owns its string.
    run_on_main([&s, script = std::move(script)] {
      if (!s.main_view) return;
      webkit_web_view_evaluate_javascript(s.main_view, script.c_str(), static_cast<gssize>(script.size()), nullptr,
                                          nullptr, nullptr, nullptr, nullptr);
    });
  });
  // The page is loaded only now, so no call can arrive before the commands are ready.
  webkit_web_view_load_uri(s.main_view, (std::string(kAppOrigin) + "index.html").c_str());
}

// Only records the path; run reads it once at its start, so this must be called earlier.
void DesktopShell::enable_smoke_report(const std::filesystem::path& report) { state_->smoke_report = report; }

int DesktopShell::run() {
  // The watch has to start first, since gtk_main blocks until the loop is quit.
  if (state_->smoke_report) start_smoke_watch(*state_);
  gtk_main();
  return state_->exit_code;
}

}  // namespace orv::shell::desktop
