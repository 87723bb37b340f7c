#pragma once

#include <functional>
#include <string>

#include <gtk/gtk.h>
#include <nlohmann/json.hpp>

#include "ipc/result.hpp"

namespace orv::shell::desktop {

// Native dialogs for the page: dialog_message, dialog_confirm, dialog_save, dialog_open.
// Each answers through `done` once the user has closed it; none blocks the main loop.
void run_dialog(GtkWindow* parent, const std::string& op, const nlohmann::json& args,
                std::function<void(ipc::Result)> done);

}  // namespace orv::shell::desktop
