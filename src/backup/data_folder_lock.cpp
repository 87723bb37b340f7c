/*
 * Takes a flock on the lock file in the data folder, shared or exclusive, and keeps its descriptor
 * in the returned object.
 */
#include "backup/data_folder_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>
#include <system_error>

namespace orv::backup {

std::optional<DataFolderLock> DataFolderLock::take(const std::filesystem::path& data_dir, int how) {
  std::filesystem::create_directories(data_dir);
  auto fd = platform::open_file(data_dir / kLockFile, O_RDWR | O_CREAT, 0600);
  int rc;
  do {
    rc = ::flock(fd.get(), how | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    // LOCK_NB makes a conflicting lock fail at once instead of waiting; that is an expected
    // answer, so it is not thrown.
    if (errno == EWOULDBLOCK) return std::nullopt;
    throw std::system_error(errno, std::generic_category(), "cannot lock " + (data_dir / kLockFile).string());
  }
  return DataFolderLock(std::move(fd));
}

std::optional<DataFolderLock> DataFolderLock::shared(const std::filesystem::path& data_dir) {
  return take(data_dir, LOCK_SH);
}

std::optional<DataFolderLock> DataFolderLock::exclusive(const std::filesystem::path& data_dir) {
  return take(data_dir, LOCK_EX);
}

}  // namespace orv::backup
