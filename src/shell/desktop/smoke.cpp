// A self-check for the desktop smoke test: watches the hand-over from the splash to the main
// window, probes the page, saves a picture of the main window, writes a report and ends the run.
#include <chrono>
#include <fstream>

#include <cairo.h>
#include <nlohmann/json.hpp>

#include "app/app_context.hpp"
#include "shell/desktop/state.hpp"

namespace orv::shell::desktop {
namespace {

using Json = nlohmann::json;
using Clock = std::chrono::steady_clock;

// Limits only the wait for the hand-over, about 400 ticks of 50 ms. Once the probe is scheduled
// the tick timer is gone, and the script's own 3 and 5 second limits apply to its waits.
constexpr auto kLimit = std::chrono::seconds(20);

// Waits for the first screen (it needs an answer from the back end), then tries loads that must be refused.
constexpr const char* kProbe = R"JS(
const event = new Promise((resolve) => {
  const previous = window.__orvenilEvent;
  window.__orvenilEvent = (name, payload) => {
    previous?.(name, payload);
    if (name === 'smoke-check') resolve(payload);
  };
  setTimeout(() => resolve(null), 3000);
});
const until = Date.now() + 5000;
let firstScreen = null;
while (Date.now() < until) {
  firstScreen = document.getElementById('root')?.innerText.trim() || null;
  if (firstScreen) break;
  await new Promise((r) => setTimeout(r, 50));
}
const load = async (url) => {
  try {
    const res = await fetch(url);
    return res.ok ? 'loaded:' + (await res.text()).trim() : 'refused:' + res.status;
  } catch (e) {
    return 'refused';
  }
};
return JSON.stringify({
  firstScreen,
  insidePhoto: await load('photo://orvenil/items/smoke.txt'),
  outsidePhotos: await load('photo://orvenil/%2e%2e/orvenil.db'),
  absolutePath: await load('photo://orvenil//etc/hostname'),
  localFile: await load('file:///etc/hostname'),
  event: await event,
  linkOut: await load('photo://orvenil/items/outside-link.txt'),
});
)JS";

// Passed as a raw pointer from one callback to the next: tick, the delayed probe, probe_done,
// snapshot_done. Whichever step ends the run calls finish, which deletes it.
struct Watch {
  State* state;
  Clock::time_point start = Clock::now();
  Json report = Json::object();
  bool first_tick = true;
  bool probing = false;
};

// Must be the last use of the watch, so callers return at once. The report is written before the
// main loop is told to quit, and smoke_report must hold a path.
void finish(Watch* w, bool ok) {
  w->report["ok"] = ok;
  std::ofstream(*w->state->smoke_report) << w->report.dump(2) << "\n";
  w->state->exit_code = ok ? 0 : 1;
  gtk_main_quit();
  delete w;
}

// Last step of a good run. The picture lands beside the report, and the run counts as ok only if
// it could be written; the probe's findings are recorded without affecting that.
void snapshot_done(GObject* view, GAsyncResult* result, gpointer data) {
  auto* w = static_cast<Watch*>(data);
  GError* error = nullptr;
  cairo_surface_t* surface = webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(view), result, &error);
  if (!surface) {
    w->report["screenshotError"] = error ? error->message : "no surface";
    g_clear_error(&error);
    return finish(w, false);
  }
  auto png = w->state->smoke_report->parent_path() / "desktop-main.png";
  const bool saved = cairo_surface_write_to_png(surface, png.c_str()) == CAIRO_STATUS_SUCCESS;
  w->report["screenshot"] = png.string();
  // The size has to be read before the surface is destroyed.
  w->report["screenshotWidth"] = cairo_image_surface_get_width(surface);
  w->report["screenshotHeight"] = cairo_image_surface_get_height(surface);
  cairo_surface_destroy(surface);
  finish(w, saved);
}

void probe_done(GObject* view, GAsyncResult* result, gpointer data) {
  auto* w = static_cast<Watch*>(data);
  GError* error = nullptr;
  JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &error);
  if (!value) {
    w->report["probeError"] = error ? error->message : "no value";
    g_clear_error(&error);
    return finish(w, false);
  }
  gchar* text = jsc_value_to_string(value);
  // The script returns JSON text, parsed here with exceptions off, so bad text yields a discarded
  // value instead of a throw inside a GTK callback.
  w->report["probe"] = Json::parse(text, nullptr, false);
  g_free(text);
  g_object_unref(value);
  webkit_web_view_get_snapshot(WEBKIT_WEB_VIEW(view), WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_NONE,
                               nullptr, snapshot_done, w);
}

// Polls both windows until the main one is visible and the splash is not. The hand-over is tested
// before the time limit, so one seen on a late tick still counts.
gboolean tick(gpointer data) {
  auto* w = static_cast<Watch*>(data);
  State& s = *w->state;
  const bool splash_up = s.splash_window && gtk_widget_get_visible(s.splash_window);
  const bool main_up = s.main_window && gtk_widget_get_visible(s.main_window);
  // Records the starting state once, at the first tick, roughly 50 ms after the watch began.
  if (w->first_tick) {
    w->first_tick = false;
    w->report["splashShownAtStart"] = splash_up;
    w->report["mainHiddenAtStart"] = !main_up;
  }
  if (main_up && !splash_up) {
    w->report["handOverMs"] =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - w->start).count();
    // A hidden splash is enough for the hand-over; this tells whether its window is really gone or
    // merely hidden.
    w->report["splashClosed"] = s.splash_window == nullptr;
    // Let the window paint before the picture is taken.
    g_timeout_add(300, [](gpointer d) -> gboolean {
      // A GLib callback is a plain function pointer, so the lambda captures nothing and receives
      // the watch through its data argument.
      auto* watch = static_cast<Watch*>(d);
      webkit_web_view_call_async_javascript_function(watch->state->main_view, kProbe, -1, nullptr, nullptr, nullptr,
                                                     nullptr, probe_done, watch);
      // Queued behind the probe, so its listener is in place when the event arrives.
      watch->state->app->events.emit("smoke-check", {{"delivered", true}});
      return G_SOURCE_REMOVE;
    }, w);
    // Ends the polling so that the probe is started only once.
    return G_SOURCE_REMOVE;
  }
  if (Clock::now() - w->start > kLimit) {
    w->report["timedOut"] = true;
    finish(w, false);
    // The watch has just been deleted, so the timer must not fire again.
    return G_SOURCE_REMOVE;
  }
  return G_SOURCE_CONTINUE;
}

}  // namespace

// The measured time starts here, when the Watch is created. The timer's callback takes over the
// pointer, and the state must live until the run ends.
void start_smoke_watch(State& state) { g_timeout_add(50, tick, new Watch{&state}); }

}  // namespace orv::shell::desktop
