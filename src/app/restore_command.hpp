#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace orv::app {

// orvenil restore <file> [--data-dir DIR] [--password-file FILE]
struct RestoreArgs {
  std::string file;
  std::optional<std::string> data_dir;
  std::optional<std::string> password_file;
  bool help = false;
};

// The arguments after "restore"; an error text for anything else.
std::variant<RestoreArgs, std::string> parse_restore_args(const std::vector<std::string>& args);

// The first line of `file` without its line ending; throws std::runtime_error when unreadable.
std::string read_password_file(const std::filesystem::path& file);

// Runs the sub-command before anything else of the program starts (no window, no server):
// 0 when restored, 1 when refused or failed (nothing changed), 2 for bad arguments.
int run_restore_command(const std::vector<std::string>& args);

extern const char* const kRestoreUsage;

}  // namespace orv::app
