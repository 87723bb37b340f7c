/*
 * Carries requests from the page's scripts to native code over the "ipc" script-message channel
 * and sends one answer back for each. on_message parses the text and picks a route: a "shell"
 * string is handled here by shell_operation, while a "cmd" string goes to the dispatcher. Both
 * routes share a PendingReply, because dialogs and commands may answer after the signal handler
 * has returned. Failures travel back as an envelope too, so the page's promise gets an answer
 * rather than staying open.
 */
#include <string>

#include <nlohmann/json.hpp>

#include "app/app_context.hpp"
#include "app/app_info.hpp"
#include "core/json_bounds.hpp"
#include "ipc/dispatcher.hpp"
#include "shell/desktop/dialogs.hpp"
#include "platform/opener.hpp"
#include "shell/desktop/state.hpp"

namespace orv::shell::desktop {
namespace {

using Json = nlohmann::json;

// One pending answer to a script message. Lives until the answer is sent.
struct PendingReply {
  // Both objects are borrowed from the signal, so a reference of our own is taken on each to keep
  // them valid until a late answer.
  PendingReply(WebKitScriptMessageReply* r, JSCContext* c)
      : reply(webkit_script_message_reply_ref(r)), context(JSC_CONTEXT(g_object_ref(c))) {}
  ~PendingReply() {
    webkit_script_message_reply_unref(reply);
    g_object_unref(context);
  }
  // A copy would drop the same two references a second time; callbacks share the object through
  // Reply instead.
  PendingReply(const PendingReply&) = delete;
  PendingReply& operator=(const PendingReply&) = delete;

  // Answers with the envelope as JSON text; the page's host layer unwraps it.
  void send(ipc::Result result) {
    const std::string text = std::move(result).envelope_text();
    JSCValue* value = jsc_value_new_string(context, text.c_str());
    webkit_script_message_reply_return_value(reply, value);
    g_object_unref(value);
  }

  WebKitScriptMessageReply* reply;
  JSCContext* context;
};

using Reply = std::shared_ptr<PendingReply>;

// The command a message names when it cannot be read whole: the page writes `{"cmd":"<name>",…`.
std::string command_named_in(std::string_view body) {
  // Used only for error text, so anything doubtful becomes "?". For example
  // `{"cmd":"list_items","args":…` gives list_items, while a leading space, a missing closing
  // quote, a capital letter or a name over 64 characters gives "?".
  constexpr std::string_view prefix = "{\"cmd\":\"";
  if (body.substr(0, prefix.size()) != prefix) return "?";
  body.remove_prefix(prefix.size());
  const auto end = body.find('"');
  const auto name = body.substr(0, end);
  const bool plain = end != std::string_view::npos && name.size() <= 64 &&
                     name.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_") == std::string_view::npos;
  return plain ? std::string(name) : "?";
}

// Null means either an unknown label or a window that does not exist at the moment; window_exists
// relies on this.
GtkWidget* window_by_label(State& s, const std::string& label) {
  if (label == kMainLabel) return s.main_window;
  if (label == kSplashLabel) return s.splash_window;
  return nullptr;
}

// The shell's own operations: windows, application facts, dialogs, links.
void shell_operation(State& s, const std::string& op, const Json& args, const Reply& reply) {
  // value() throws when args is not an object or the label is not a string; on_message turns that
  // into a failed answer.
  const std::string label = args.value("label", std::string());
  if (op == "window_show" || op == "window_hide" || op == "window_close") {
    GtkWidget* window = window_by_label(s, label);
    if (!window) return reply->send(ipc::Result::fail("window not found: " + label));
    if (op == "window_show") {
      gtk_widget_show(window);
      gtk_window_present(GTK_WINDOW(window));
    } else if (op == "window_hide") {
      gtk_widget_hide(window);
    } else {
      gtk_widget_destroy(window);
    }
    return reply->send(nullptr);
  }
  if (op == "window_exists") return reply->send(window_by_label(s, label) != nullptr);
  if (op == "app_info") {
    return reply->send(Json{{"dataDir", s.app ? s.app->data_dir.string() : std::string()},
                            {"version", app::kVersion},
                            {"productName", app::kProductName}});
  }
  if (op == "open_url") {
    const std::string url = args.value("url", std::string());
    // The page's click handler filters addresses as well, but any script there can post this
    // operation, so the decision is made here.
    if (!platform::is_openable_url(url)) return reply->send(ipc::Result::fail("This address cannot be opened: " + url));
    open_external(url);
    return reply->send(nullptr);
  }
  if (op.rfind("dialog_", 0) == 0) {
    // A file chosen to save into becomes the one place save_binary_file may write it.
    app::AppContext* app = op == "dialog_save" ? s.app : nullptr;
    // Approval comes before the answer, so a page that saves as soon as it hears back finds its
    // path approved. Other dialogs carry a null app and approve nothing.
    return run_dialog(GTK_WINDOW(s.main_window), op, args, [reply, app](ipc::Result r) {
      if (app && r.ok() && r.value().is_string()) app->save_targets.approve(r.value().get<std::string>());
      reply->send(std::move(r));
    });
  }
  reply->send(ipc::Result::fail("unknown shell operation: " + op));
}

// Returns TRUE on every path, which tells WebKit that the reply is handled here, now or later.
gboolean on_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* raw_reply, gpointer data) {
  State& s = *static_cast<State*>(data);
  auto reply = std::make_shared<PendingReply>(raw_reply, jsc_value_get_context(message));

  Json request;
  if (jsc_value_is_string(message)) {
    gchar* text = jsc_value_to_string(message);
    const std::string body(text);
    g_free(text);
    // The arguments sit one level inside the message.
    JsonTextProblem problem = JsonTextProblem::None;
    // Unreadable text becomes null and, like a message that is not a string, falls through to the
    // "malformed message" answer below.
    request = parse_bounded_json(body, &problem, kMaxJsonDepth + 1).value_or(Json());
    if (problem == JsonTextProblem::TooDeep) {
      reply->send(ipc::Result::fail(nesting_too_deep_text(command_named_in(body))));
      return TRUE;
    }
  }
  if (!request.is_object()) {
    reply->send(ipc::Result::fail("malformed message: expected a JSON object text"));
    return TRUE;
  }
  Json args = request.contains("args") ? request["args"] : Json::object();

  // Tested before "cmd", so a message holding both runs as a shell operation. These also work
  // while there is no dispatcher yet.
  if (request.contains("shell") && request["shell"].is_string()) {
    try {
      shell_operation(s, request["shell"].get<std::string>(), args, reply);
    } catch (const std::exception& e) {  // a malformed argument; nothing may unwind into GTK
      reply->send(ipc::Result::fail(std::string("invalid shell call: ") + e.what()));
    }
    return TRUE;
  }
  if (!request.contains("cmd") || !request["cmd"].is_string()) {
    reply->send(ipc::Result::fail("malformed message: no command name"));
    return TRUE;
  }
  if (!s.dispatcher) {
    reply->send(ipc::Result::fail("the application is still starting"));
    return TRUE;
  }
  s.dispatcher->dispatch(request["cmd"].get<std::string>(), std::move(args), kMainLabel, [reply](ipc::Result result) {
    // WebKit objects belong to the GTK main thread, so the answer is sent from there whichever
    // thread the command finishes on.
    run_on_main([reply, result = std::move(result)]() mutable { reply->send(std::move(result)); });
  });
  return TRUE;
}

}  // namespace

// The signal detail after "::" must match the registered handler name. The state is passed by
// address and must outlive the content manager.
void install_ipc(State& state, WebKitUserContentManager* ucm) {
  webkit_user_content_manager_register_script_message_handler_with_reply(ucm, "ipc", nullptr);
  g_signal_connect(ucm, "script-message-with-reply-received::ipc", G_CALLBACK(on_message), &state);
}

}  // namespace orv::shell::desktop
