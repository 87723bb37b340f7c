#pragma once

#include <filesystem>
#include <optional>

namespace orv::ipc {
class CommandTable;
}

namespace orv::app {

struct AppContext;

// Why a page may not have a file written at `path`: no save dialogs (browser mode), a path the
// user did not choose in this run's save dialog, or one inside the data folder. None: it may.
std::optional<const char*> refused_save_target(const AppContext& app, const std::filesystem::path& path);

// greet and save_binary_file.
void register_host_commands(ipc::CommandTable& table);

}  // namespace orv::app
