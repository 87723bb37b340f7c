#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "backup/seal_settings.hpp"
#include "db/connection.hpp"

namespace orv::backup {

struct SavedBackup {
  std::filesystem::path file;
  std::string filename;
  std::uint64_t size_bytes = 0;
};

// Seals a consistent copy of the database with the whole photos folder into
// <drive>/OrvenilBackups/orvenil-<stamp>.orvbak (<stamp> is YYYYMMDD-HHMMSS; "-2", "-3" … when
// taken). The file is written under a temporary name, flushed to the drive and renamed, so a
// file with the final name is always complete. Throws std::exception with the reason; nothing
// is left behind then.
SavedBackup write_backup(db::DbState& db, const std::filesystem::path& data_dir, const std::filesystem::path& drive,
                         std::string_view password, const SealSettings& settings, const std::string& stamp);

}  // namespace orv::backup
