#pragma once

#include <filesystem>
#include <memory>

#include "app/app_context.hpp"

namespace orv::app {

// Creates the data folder, opens the database in it, brings its schema up to date and adds the
// default roles that are missing.
// Throws std::exception with the reason when any of that fails; the caller stops start-up
// with "Failed to initialize database".
std::unique_ptr<AppContext> initialize(const std::filesystem::path& data_dir);

inline constexpr const char* kInitFailed = "Failed to initialize database";

}  // namespace orv::app
