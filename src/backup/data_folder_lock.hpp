#pragma once

#include <filesystem>
#include <optional>

#include "platform/file_io.hpp"

namespace orv::backup {

// An advisory lock on <data dir>/orvenil.lock (flock). The running program holds it shared for
// its whole run; a restore needs it exclusive, so it refuses while the program runs on that
// folder, and a program started during a restore stops instead of opening a half-swapped folder.
// The lock goes with the process, however it ends.
class DataFolderLock {
 public:
  // Creates the folder and the lock file when missing. Nothing when the lock is held the other
  // way; throws std::system_error when the file cannot be made or locked.
  static std::optional<DataFolderLock> shared(const std::filesystem::path& data_dir);
  static std::optional<DataFolderLock> exclusive(const std::filesystem::path& data_dir);

 private:
  static std::optional<DataFolderLock> take(const std::filesystem::path& data_dir, int how);
  explicit DataFolderLock(platform::UniqueFd fd) : fd_(std::move(fd)) {}
  platform::UniqueFd fd_;
};

inline constexpr const char* kLockFile = "orvenil.lock";
inline constexpr const char* kRestoreRunning = "a restore is running on this data folder";

}  // namespace orv::backup
