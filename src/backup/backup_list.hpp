#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orv::backup {

struct BackupOnDrive {
  std::filesystem::path file;
  std::string name;
  std::string created_at;  // local time, YYYY-MM-DDTHH:MM:SS
  std::uint64_t size_bytes = 0;
};

// "2026-03-14T09:30:05" and the copy number (1, or N of "-N") from a name the backup writer
// gives, orvenil-YYYYMMDD-HHMMSS[-N].orvbak; nothing for any other name.
std::optional<std::pair<std::string, unsigned>> backup_name_moment(std::string_view name);

// The backups in <drive>/OrvenilBackups, newest first. A file counts when its name ends in
// ".orvbak", does not start with "." (a backup being written) and its bytes begin with the
// backup header; links, folders and other files are passed over. The moment comes from the
// name when the writer gave it, else from the file's modification time. No folder: none.
// Throws std::filesystem::filesystem_error when the folder cannot be read.
std::vector<BackupOnDrive> list_backups(const std::filesystem::path& drive);

}  // namespace orv::backup
