/*
 * Wraps POSIX descriptor calls so that failures become exceptions and descriptors close with their
 * owner. Storing a file durably takes write_all(), then sync_file() on its descriptor, then
 * sync_folder() on its parent, because a new or renamed name is kept in the folder.
 */
#include "platform/file_io.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace orv::platform {
namespace {

[[noreturn]] void fail(const std::string& what) { throw std::system_error(errno, std::generic_category(), what); }

}  // namespace

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.release();
  }
  return *this;
}

UniqueFd::~UniqueFd() {
  if (fd_ >= 0) ::close(fd_);
}

void UniqueFd::close() {
  // Ownership is given up before closing, so the destructor cannot close the same number a second
  // time when fail() throws.
  const int fd = release();
  if (fd >= 0 && ::close(fd) != 0 && errno != EINTR) fail("cannot close a file");
}

UniqueFd open_file(const std::filesystem::path& path, int flags, int mode) {
  int fd;
  do {
    fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) fail("cannot open " + path.string());
  return UniqueFd(fd);
}

void write_all(int fd, const std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) fail("cannot write");
    // A write may take only part of the data: if 4 of 10 bytes go out, the next round starts at
    // the fifth with 6 left.
    data += n;
    size -= static_cast<std::size_t>(n);
  }
}

std::size_t read_full(int fd, std::uint8_t* data, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::read(fd, data + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) fail("cannot read");
    // Zero means end of file, which gives a short count and not an error.
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return done;
}

void sync_file(int fd) {
  if (::fsync(fd) != 0) fail("cannot flush to disk");
}

void sync_folder(const std::filesystem::path& folder) {
  auto fd = open_file(folder, O_RDONLY | O_DIRECTORY);
  // Some file systems (FAT on older kernels) refuse fsync on a folder; the file itself is synced.
  if (::fsync(fd.get()) != 0 && errno != EINVAL) fail("cannot flush " + folder.string());
}
void make_private_folder(const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder);
  std::filesystem::permissions(folder, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace);
}

void make_private_file(const std::filesystem::path& file, bool create) {
  // O_NOFOLLOW makes a final symbolic link fail to open, and O_NONBLOCK keeps the open from
  // waiting when the name is a FIFO without a writer.
  const int flags = O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | (create ? O_CREAT : 0);
  const int fd = ::open(file.c_str(), flags, 0600);
  if (fd < 0) {
    if (errno == ENOENT && !create) return;
    fail("cannot open " + file.string());
  }
  UniqueFd owned(fd);
  // The mode given to open() applies only to a file it creates, so an existing one gets its 0600
  // here, through the descriptor and not by name again.
  if (::fchmod(fd, 0600) != 0) fail("cannot protect " + file.string());
}

}  // namespace orv::platform
