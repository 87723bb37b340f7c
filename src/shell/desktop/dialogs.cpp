/*
 * Shows native message boxes and file choosers without blocking, and reports the user's choice
 * through a callback. run_dialog picks a builder by operation name; the builder stores the
 * callback in a heap-allocated DialogJob, shows the dialog and returns. The response handler later
 * turns GTK's answer into a result, calls the callback, and frees the job and the dialog.
 */
#include "shell/desktop/dialogs.hpp"

#include <filesystem>

namespace orv::shell::desktop {
namespace {

using Json = nlohmann::json;
using Done = std::function<void(ipc::Result)>;

// Owned by the response handler, which deletes it after answering. The open flag makes a file
// answer a list instead of a single path.
struct DialogJob {
  Done done;
  bool open = false;
};

void add_filters(GtkFileChooser* chooser, const Json& filters) {
  // Filters are optional: anything but an array is ignored, and entries that are not objects are
  // skipped.
  if (!filters.is_array()) return;
  for (const auto& f : filters) {
    if (!f.is_object()) continue;
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, f.value("name", std::string("Files")).c_str());
    if (f.contains("extensions") && f["extensions"].is_array()) {
      for (const auto& ext : f["extensions"]) {
        // Extensions come without a dot, so "pdf" becomes the pattern "*.pdf".
        if (ext.is_string()) gtk_file_filter_add_pattern(filter, ("*." + ext.get<std::string>()).c_str());
      }
    }
    gtk_file_chooser_add_filter(chooser, filter);
  }
}

void message_or_confirm(GtkWindow* parent, bool confirm, const Json& args, Done done) {
  const std::string kind = args.value("kind", std::string("info"));
  // A confirmation always uses the question type, whatever kind says; an unknown kind falls back
  // to info.
  const GtkMessageType type = confirm              ? GTK_MESSAGE_QUESTION
                              : kind == "warning" ? GTK_MESSAGE_WARNING
                              : kind == "error"   ? GTK_MESSAGE_ERROR
                                                  : GTK_MESSAGE_INFO;
  // The text goes through "%s" so that a percent sign in it is shown literally and not read as a
  // format.
  GtkWidget* dialog = gtk_message_dialog_new(parent, static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT), type,
                                             confirm ? GTK_BUTTONS_OK_CANCEL : GTK_BUTTONS_OK, "%s",
                                             args.value("text", std::string()).c_str());
  gtk_window_set_title(GTK_WINDOW(dialog), args.value("title", std::string("Orvenil")).c_str());
  auto* job = new DialogJob{std::move(done)};
  g_signal_connect(dialog, "response", G_CALLBACK(+[](GtkDialog* d, gint response, gpointer data) {
                     auto* j = static_cast<DialogJob*>(data);
                     // Anything but OK counts as false, including closing the dialog by its window
                     // button.
                     j->done(response == GTK_RESPONSE_OK);
                     delete j;
                     gtk_widget_destroy(GTK_WIDGET(d));
                   }),
                   job);
  gtk_widget_show(dialog);
}

void file_chooser(GtkWindow* parent, bool save, const Json& args, Done done) {
  GtkFileChooserNative* native = gtk_file_chooser_native_new(
      args.value("title", std::string(save ? "Save" : "Open")).c_str(), parent,
      save ? GTK_FILE_CHOOSER_ACTION_SAVE : GTK_FILE_CHOOSER_ACTION_OPEN, nullptr, nullptr);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(native);
  add_filters(chooser, args.value("filters", Json::array()));
  if (save) {
    gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
    const std::filesystem::path suggested = args.value("defaultPath", std::string());
    // "/tmp/out/bill.pdf" sets both the folder and the name, while plain "bill.pdf" sets only the
    // name and leaves the folder to GTK.
    if (suggested.has_parent_path() && suggested.is_absolute()) {
      gtk_file_chooser_set_current_folder(chooser, suggested.parent_path().c_str());
    }
    if (suggested.has_filename()) gtk_file_chooser_set_current_name(chooser, suggested.filename().c_str());
  } else {
    gtk_file_chooser_set_select_multiple(chooser, args.value("multiple", false) ? TRUE : FALSE);
  }
  auto* job = new DialogJob{std::move(done), !save};
  g_signal_connect(native, "response", G_CALLBACK(+[](GtkNativeDialog* d, gint response, gpointer data) {
                     auto* j = static_cast<DialogJob*>(data);
                     // Null stays the answer when the user cancels or no path comes back.
                     Json answer = nullptr;
                     if (response == GTK_RESPONSE_ACCEPT) {
                       // The caller owns this list and its strings, so each string is freed once
                       // JSON has copied it, then the list itself.
                       GSList* files = gtk_file_chooser_get_filenames(GTK_FILE_CHOOSER(d));
                       Json paths = Json::array();
                       for (GSList* it = files; it; it = it->next) {
                         paths.push_back(static_cast<char*>(it->data));
                         g_free(it->data);
                       }
                       g_slist_free(files);
                       // Opening yields an array even for one file; saving yields a plain string.
                       if (!paths.empty()) answer = j->open ? paths : paths[0];
                     }
                     j->done(answer);
                     delete j;
                     // Drops the reference obtained at creation, which kept the native chooser
                     // alive while it was showing.
                     g_object_unref(d);
                   }),
                   job);
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(native), TRUE);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(native));
}

}  // namespace

// The arguments must be a JSON object, because value() throws on other types.
void run_dialog(GtkWindow* parent, const std::string& op, const Json& args, Done done) {
  if (op == "dialog_message") {
    // The wrapper discards the true or false, so a plain message answers null however it was
    // closed.
    message_or_confirm(parent, false, args, [done](ipc::Result) { done(nullptr); });
  } else if (op == "dialog_confirm") {
    message_or_confirm(parent, true, args, std::move(done));
  } else if (op == "dialog_save") {
    file_chooser(parent, true, args, std::move(done));
  } else if (op == "dialog_open") {
    file_chooser(parent, false, args, std::move(done));
  } else {
    // An unknown name is answered at once, before this function returns, so the caller is not left
    // waiting.
    done(ipc::Result::fail("unknown dialog: " + op));
  }
}

}  // namespace orv::shell::desktop
