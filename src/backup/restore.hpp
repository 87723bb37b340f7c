#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace orv::backup {

// A restore that did not happen; what() is the text for the user. The data folder is as it was.
class RestoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct RestoreResult {
  std::filesystem::path kept_database;  // empty when the folder had no database
  std::filesystem::path kept_photos;    // empty when the folder had no photos folder
  std::size_t photo_count = 0;
};

// Puts the database and photos of the backup `file` into `data_dir`:
// 1. takes the data folder's lock exclusively (refused while Orvenil runs on the folder);
// 2. decrypts and authenticates the whole file into a staging folder inside `data_dir`;
// 3. checks the staged database with PRAGMA integrity_check;
// 4. moves orvenil.db (with its -wal, -shm, -journal files, which belong to it) aside as
//    orvenil.db.before-restore-<stamp>…, the photos folder as photos.before-restore-<stamp>,
//    then moves the staged ones in. A failing move puts back the ones already made.
// Any failure before step 4 leaves the folder untouched. `stamp` is YYYYMMDD-HHMMSS.
RestoreResult restore_backup(const std::filesystem::path& file, const std::filesystem::path& data_dir,
                             std::string_view password, const std::string& stamp);

}  // namespace orv::backup
