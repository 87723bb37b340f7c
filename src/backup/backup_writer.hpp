#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "backup/seal_settings.hpp"
#include "db/connection.hpp"

namespace orv::backup {

struct SavedBackup {
  std::filesystem::path file;
  std::string filename;
  std::uint64_t size_bytes = 0;
  // Files of the photos folder left out because a backup cannot hold their names (relative to
  // the data folder, as found).
  std::vector<std::string> skipped;
};

// Seals a consistent copy of the database with the whole photos folder into
// <drive>/OrvenilBackups/orvenil-<stamp>.orvbak (<stamp> is YYYYMMDD-HHMMSS; "-2", "-3" … when
// taken). The file is written under a temporary name, flushed to the drive and renamed, so a
// file with the final name is always complete. Throws std::exception with the reason; nothing
// is left behind then. A photo whose name a backup cannot hold (see safe_relative_path) is
// left out and named in `skipped`; one odd file never stops the backup of everything else.
SavedBackup write_backup(db::DbState& db, const std::filesystem::path& data_dir, const std::filesystem::path& drive,
                         std::string_view password, const SealSettings& settings, const std::string& stamp);

}  // namespace orv::backup
