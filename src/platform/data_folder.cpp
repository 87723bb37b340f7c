/*
 * Picks the folder for the program's data from an explicit override, then the environment, then
 * the working directory. Variables are read through a passed-in function, so a caller can supply
 * its own; the result is only a path, neither created nor checked here.
 */
#include "platform/data_folder.hpp"

#include <cstdlib>

namespace orv::platform {

std::optional<std::string> real_env(const char* name) {
  const char* v = std::getenv(name);
  if (!v) return std::nullopt;
  return std::string(v);
}

std::filesystem::path resolve_data_folder(const std::optional<std::string>& override_dir, const std::string& app_id,
                                          const EnvLookup& env) {
  // An empty override counts as not given.
  if (override_dir && !override_dir->empty()) return *override_dir;
  // Relative XDG values are invalid and must be ignored.
  if (auto xdg = env("XDG_DATA_HOME"); xdg && !xdg->empty() && xdg->front() == '/') {
    return std::filesystem::path(*xdg) / app_id;
  }
  if (auto home = env("HOME"); home && !home->empty()) {
    return std::filesystem::path(*home) / ".local" / "share" / app_id;
  }
  return ".";
}

}  // namespace orv::platform
