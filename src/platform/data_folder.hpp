#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace orv::platform {

using EnvLookup = std::function<std::optional<std::string>(const char* name)>;

std::optional<std::string> real_env(const char* name);

// `override_dir` when given; else $XDG_DATA_HOME/<app id>, else $HOME/.local/share/<app id>;
// "." when no home can be found.
std::filesystem::path resolve_data_folder(const std::optional<std::string>& override_dir, const std::string& app_id,
                                          const EnvLookup& env = real_env);

}  // namespace orv::platform
