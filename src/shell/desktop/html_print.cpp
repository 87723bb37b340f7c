// print_html's side in the desktop shell: one hidden window per job, whose web view loads the
// job's file and prints it through WebKit's print operation with GTK's print settings. The
// job itself (waits, time limits, texts) runs on a worker; only the web view work comes here.
#include "shell/desktop/html_print.hpp"

#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <optional>

#include "app/app_context.hpp"
#include "devices/printers/html_print.hpp"

namespace orv::shell::desktop {
namespace {

namespace printers = devices::printers;
using printers::PageSettings;
using printers::PrintOutcome;

constexpr auto kOpenLimit = std::chrono::seconds(20);

// One window, shared by the worker that waits on it and the GTK thread that drives it.
struct WindowState {
  std::string label;
  std::string url;
  std::optional<std::filesystem::path> pdf_dir;  // test-only, see html_print.hpp

  std::mutex mutex;
  std::condition_variable changed;
  bool loaded = false;

  // GTK thread only; null once the window is gone.
  GtkWidget* window = nullptr;
  WebKitWebView* view = nullptr;
};
using Shared = std::shared_ptr<WindowState>;

// Signal data that keeps the state alive for as long as the handler is connected.
template <class T>
gpointer hold(std::shared_ptr<T> p) {
  return new std::shared_ptr<T>(std::move(p));
}
template <class T>
void release(gpointer data, GClosure*) {
  delete static_cast<std::shared_ptr<T>*>(data);
}
template <class T>
T& held(gpointer data) {
  return **static_cast<std::shared_ptr<T>*>(data);
}

void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  if (event != WEBKIT_LOAD_FINISHED) return;
  auto& st = held<WindowState>(data);
  {
    std::lock_guard lock(st.mutex);
    st.loaded = true;
  }
  st.changed.notify_all();
}

// A print window shows its own document and nothing else: no links followed, no new windows.
gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                          gpointer data) {
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
  bool own = false;
  if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
    auto* action = webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    own = held<WindowState>(data).url == webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  }
  own ? webkit_policy_decision_use(decision) : webkit_policy_decision_ignore(decision);
  return TRUE;
}

void on_destroy(GtkWidget*, gpointer data) {
  auto& st = held<WindowState>(data);
  st.window = nullptr;
  st.view = nullptr;
}

void create_window(State& s, const Shared& shared, const printers::WindowSpec& wanted) {
  auto* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), wanted.title.c_str());
  gtk_window_set_role(GTK_WINDOW(window), wanted.label.c_str());
  gtk_window_set_default_size(GTK_WINDOW(window), wanted.width, wanted.height);

  // A content manager of its own, without the script-message channel: a printed document
  // reaches no command. Its scripts do not run either; the front end sends finished HTML.
  WebKitUserContentManager* ucm = webkit_user_content_manager_new();
  auto* view = WEBKIT_WEB_VIEW(
      g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", s.context, "user-content-manager", ucm, nullptr));
  g_object_unref(ucm);
  WebKitSettings* settings = webkit_web_view_get_settings(view);
  webkit_settings_set_enable_javascript_markup(settings, FALSE);
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  webkit_settings_set_enable_developer_extras(settings, FALSE);
  webkit_settings_set_print_backgrounds(settings, TRUE);

  g_signal_connect_data(view, "load-changed", G_CALLBACK(on_load_changed), hold(shared), release<WindowState>,
                        GConnectFlags(0));
  g_signal_connect_data(view, "decide-policy", G_CALLBACK(on_decide_policy), hold(shared), release<WindowState>,
                        GConnectFlags(0));
  g_signal_connect_data(window, "destroy", G_CALLBACK(on_destroy), hold(shared), release<WindowState>,
                        GConnectFlags(0));
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  gtk_widget_show(GTK_WIDGET(view));  // the window itself is never shown
  shared->window = window;
  shared->view = view;
  webkit_web_view_load_uri(view, wanted.url.c_str());
}

// The answer of one print operation: "failed" may come first, "finished" always ends it.
struct PrintCall {
  std::promise<PrintOutcome> promise;
  std::optional<PrintOutcome> failure;
};

void on_print_failed(WebKitPrintOperation*, GError* error, gpointer data) {
  auto& call = held<PrintCall>(data);
  if (error->domain == WEBKIT_PRINT_ERROR && error->code == WEBKIT_PRINT_ERROR_PRINTER_NOT_FOUND) {
    call.failure = PrintOutcome{PrintOutcome::Status::PrinterUnavailable, {}};
  } else if (error->domain == WEBKIT_PRINT_ERROR && error->code == WEBKIT_PRINT_ERROR_INVALID_PAGE_RANGE) {
    call.failure = PrintOutcome{PrintOutcome::Status::OtherError, {}};
  } else {
    call.failure = PrintOutcome{PrintOutcome::Status::Failed, error->message};
  }
}

void on_print_finished(WebKitPrintOperation*, gpointer data) {
  auto& call = held<PrintCall>(data);
  try {
    call.promise.set_value(call.failure.value_or(PrintOutcome{}));
  } catch (const std::future_error&) {
    // "finished" twice: the first answer stands.
  }
}

// A PDF job goes to its file through GTK's "Print to File" printer. Test-only: any other
// "Print to File" job goes to the check's folder, as a PDF named after the window.
void direct_file_output(GtkPrintSettings* ps, const WindowState& st, const PageSettings& settings) {
  std::string pdf;
  if (settings.pdf_file) {
    gtk_print_settings_set_printer(ps, kFilePrinter);
    pdf = settings.pdf_file->string();
  } else if (st.pdf_dir && settings.printer == kFilePrinter) {
    pdf = (*st.pdf_dir / (st.label + ".pdf")).string();
  } else {
    return;
  }
  gchar* uri = g_filename_to_uri(pdf.c_str(), nullptr, nullptr);
  if (!uri) return;
  gtk_print_settings_set(ps, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
  gtk_print_settings_set(ps, GTK_PRINT_SETTINGS_OUTPUT_URI, uri);
  g_free(uri);
}

void start_print(WindowState& st, const PageSettings& settings, std::shared_ptr<PrintCall> call) {
  if (!st.view) {
    call->promise.set_value({PrintOutcome::Status::HandOverFailed, "The print window was closed."});
    return;
  }
  WebKitPrintOperation* op = webkit_print_operation_new(st.view);
  if (!op) {
    call->promise.set_value({PrintOutcome::Status::Unsupported, "this web view cannot print"});
    return;
  }
  const GtkPageOrientation orientation = settings.landscape ? GTK_PAGE_ORIENTATION_LANDSCAPE
                                                            : GTK_PAGE_ORIENTATION_PORTRAIT;
  GtkPaperSize* paper =
      gtk_paper_size_new_custom(st.label.c_str(), "Orvenil", settings.width_in, settings.height_in, GTK_UNIT_INCH);

  GtkPrintSettings* ps = gtk_print_settings_new();
  if (settings.printer) gtk_print_settings_set_printer(ps, settings.printer->c_str());
  gtk_print_settings_set_n_copies(ps, static_cast<gint>(settings.copies));
  gtk_print_settings_set_orientation(ps, orientation);
  gtk_print_settings_set_paper_size(ps, paper);
  gtk_print_settings_set_scale(ps, 100.0);
  gtk_print_settings_set_print_pages(ps, GTK_PRINT_PAGES_ALL);
  direct_file_output(ps, st, settings);

  GtkPageSetup* setup = gtk_page_setup_new();
  gtk_page_setup_set_paper_size(setup, paper);
  gtk_page_setup_set_orientation(setup, orientation);
  gtk_page_setup_set_top_margin(setup, 0, GTK_UNIT_INCH);
  gtk_page_setup_set_bottom_margin(setup, 0, GTK_UNIT_INCH);
  gtk_page_setup_set_left_margin(setup, 0, GTK_UNIT_INCH);
  gtk_page_setup_set_right_margin(setup, 0, GTK_UNIT_INCH);

  webkit_print_operation_set_print_settings(op, ps);
  webkit_print_operation_set_page_setup(op, setup);
  // Each handler keeps the call; when the operation goes without "finished", the promise goes
  // unanswered and the job reads that as printing stopped unexpectedly.
  g_signal_connect_data(op, "failed", G_CALLBACK(on_print_failed), hold(call), release<PrintCall>, GConnectFlags(0));
  g_signal_connect_data(op, "finished", G_CALLBACK(on_print_finished), hold(std::move(call)), release<PrintCall>,
                        GConnectFlags(0));
  webkit_print_operation_print(op);
  // WebKit keeps the operation alive until it has finished.
  g_object_unref(op);
  g_object_unref(setup);
  g_object_unref(ps);
  gtk_paper_size_free(paper);
}

class GtkPrintWindow final : public printers::PrintWindow {
 public:
  explicit GtkPrintWindow(Shared shared) : shared_(std::move(shared)) {}
  ~GtkPrintWindow() override {
    run_on_main([shared = shared_] {
      if (shared->window) gtk_widget_destroy(shared->window);
    });
  }

  bool wait_loaded(std::chrono::steady_clock::time_point deadline) override {
    std::unique_lock lock(shared_->mutex);
    return shared_->changed.wait_until(lock, deadline, [this] { return shared_->loaded; });
  }

  std::future<PrintOutcome> print(const PageSettings& settings) override {
    auto call = std::make_shared<PrintCall>();
    auto answer = call->promise.get_future();
    run_on_main([shared = shared_, settings, call = std::move(call)]() mutable {
      start_print(*shared, settings, std::move(call));
    });
    return answer;
  }

 private:
  Shared shared_;
};

class WebViewPrinter final : public printers::HtmlPrinter {
 public:
  WebViewPrinter(State& state, std::optional<std::filesystem::path> pdf_dir)
      : state_(state), pdf_dir_(std::move(pdf_dir)) {}

  std::variant<std::unique_ptr<printers::PrintWindow>, std::string> open(const printers::WindowSpec& wanted) override {
    auto shared = std::make_shared<WindowState>();
    shared->label = wanted.label;
    shared->url = wanted.url;
    shared->pdf_dir = pdf_dir_;
    auto created = std::make_shared<std::promise<void>>();
    auto done = created->get_future();
    run_on_main([&s = state_, shared, wanted, created] {
      create_window(s, shared, wanted);
      created->set_value();
    });
    // The window outlives this call either way: closing it is the returned object's job.
    auto window = std::make_unique<GtkPrintWindow>(shared);
    if (done.wait_for(kOpenLimit) != std::future_status::ready) return std::string("the window system did not answer");
    try {
      done.get();
    } catch (const std::future_error&) {
      return std::string("the window system is shutting down");
    }
    return window;
  }

 private:
  State& state_;
  std::optional<std::filesystem::path> pdf_dir_;
};

}  // namespace

void install_html_printing(State& state) {
  std::optional<std::filesystem::path> check_dir;
  if (const char* dir = std::getenv(kPrintCheckVariable); dir && *dir) check_dir = dir;
  state.app->html_printer = std::make_shared<WebViewPrinter>(state, check_dir);
  if (check_dir) start_print_check(state, check_dir->string());
}

}  // namespace orv::shell::desktop
