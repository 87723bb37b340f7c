// Test-only: lets the end-to-end test print through the real page, command channel, job and
// print engine. Reads "jobs.json" (a list of print_html jobs) from the check folder, waits for
// the main page, sends each job as the page would, notes its answer and the PDFs it left, then
// writes "answers.json" and ends the run. An entry {"savePdfAs": name, "job": …} is sent as
// print_to_pdf into that file of the check folder, approved as if chosen in the save dialog.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>

#include <nlohmann/json.hpp>

#include "app/app_context.hpp"
#include "core/uuid.hpp"
#include "shell/desktop/html_print.hpp"

namespace orv::shell::desktop {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

constexpr const char* kSendJob = R"JS(
const reply = await window.webkit.messageHandlers.ipc.postMessage(request);
return typeof reply === 'string' ? reply : JSON.stringify(reply);
)JS";

struct Check {
  State* state;
  std::string token;  // a session of the check's own, as a signed-in page would have
  fs::path dir;
  Json jobs;
  std::size_t next = 0;
  Json answers = Json::array();
  std::set<std::string> seen;
};

std::vector<std::string> new_pdfs(Check& c) {
  std::vector<std::string> found;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(c.dir, ec)) {
    const auto name = entry.path().filename().string();
    if (entry.path().extension() == ".pdf" && c.seen.insert(name).second) found.push_back(name);
  }
  return found;
}

int open_print_windows() {
  int count = 0;
  GList* all = gtk_window_list_toplevels();
  for (GList* w = all; w; w = w->next) {
    const char* role = gtk_window_get_role(GTK_WINDOW(w->data));
    if (role && std::string(role).rfind("print-", 0) == 0) ++count;
  }
  g_list_free(all);
  return count;
}

void finish(Check* c) {
  // Windows close on the GTK thread after their job has answered: look a moment later.
  g_timeout_add(300, [](gpointer data) -> gboolean {
    auto* check = static_cast<Check*>(data);
    const Json report{{"answers", check->answers}, {"openPrintWindows", open_print_windows()}};
    const auto partial = check->dir / "answers.json.part";
    std::ofstream(partial) << report.dump(2) << "\n";
    fs::rename(partial, check->dir / "answers.json");
    gtk_main_quit();
    delete check;
    return G_SOURCE_REMOVE;
  }, c);
}

void send_next(Check* c);

void job_done(GObject* view, GAsyncResult* result, gpointer data) {
  auto* c = static_cast<Check*>(data);
  GError* error = nullptr;
  JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &error);
  Json answer;
  if (value) {
    gchar* text = jsc_value_to_string(value);
    answer = Json::parse(text, nullptr, false);
    g_free(text);
    g_object_unref(value);
  } else {
    answer = {{"ok", false}, {"error", std::string("script failed: ") + (error ? error->message : "?")}};
    g_clear_error(&error);
  }
  c->answers.push_back({{"answer", answer}, {"pdfs", new_pdfs(*c)}});
  send_next(c);
}

void send_next(Check* c) {
  if (c->next >= c->jobs.size()) return finish(c);
  const Json& entry = c->jobs[c->next++];
  Json request;
  if (entry.is_object() && entry.contains("savePdfAs") && entry["savePdfAs"].is_string()) {
    const auto path = c->dir / entry["savePdfAs"].get<std::string>();
    c->state->app->save_targets.approve(path);
    request = {{"cmd", "print_to_pdf"},
               {"args", {{"token", c->token}, {"path", path.string()}, {"job", entry.value("job", Json::object())}}}};
  } else {
    request = {{"cmd", "print_html"}, {"args", {{"job", entry}, {"token", c->token}}}};
  }
  const std::string script = "const request = " + Json(request.dump()).dump() + ";\n" + kSendJob;
  webkit_web_view_call_async_javascript_function(c->state->main_view, script.c_str(), -1, nullptr, nullptr, nullptr,
                                                 nullptr, job_done, c);
}

gboolean wait_for_page(gpointer data) {
  auto* c = static_cast<Check*>(data);
  WebKitWebView* view = c->state->main_view;
  if (!view || !webkit_web_view_get_uri(view) || webkit_web_view_is_loading(view)) return G_SOURCE_CONTINUE;
  send_next(c);
  return G_SOURCE_REMOVE;
}

}  // namespace

void start_print_check(State& state, const std::string& dir) {
  std::ifstream in(fs::path(dir) / "jobs.json");
  if (!in) return;  // only the PDF folder is wanted
  const std::string token = new_uuid();
  state.app->sessions.insert(token, "print-check");
  auto* c = new Check{&state, token, dir, Json::parse(in, nullptr, false), 0, Json::array(), {}};
  if (!c->jobs.is_array()) c->jobs = Json::array();
  new_pdfs(*c);  // whatever was there before does not count
  g_timeout_add(100, wait_for_page, c);
}

}  // namespace orv::shell::desktop
