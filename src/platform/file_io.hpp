#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace orv::platform {

// An open file descriptor, closed when it goes out of scope.
class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  UniqueFd(UniqueFd&& other) noexcept : fd_(other.release()) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept;
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  ~UniqueFd();

  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }
  // Closes now and reports a failure (a late write error shows here on some file systems).
  void close();

 private:
  int fd_ = -1;
};

// open(2) with O_CLOEXEC; throws std::system_error naming `what` on failure.
UniqueFd open_file(const std::filesystem::path& path, int flags, int mode = 0600);

// Whole writes and reads, retried on EINTR; throw std::system_error.
void write_all(int fd, const std::uint8_t* data, std::size_t size);
// Fills `size` bytes unless the file ends first; answers how many.
std::size_t read_full(int fd, std::uint8_t* data, std::size_t size);

void sync_file(int fd);

// Only the owner may enter `folder` (0700), created with its parents when missing; an existing
// folder that others could read is tightened. Throws std::filesystem::filesystem_error.
void make_private_folder(const std::filesystem::path& folder);
// Only the owner may read or write `file` (0600); an empty one is created when missing and
// `create` is set, a missing one is otherwise left missing. Never follows a final link.
void make_private_file(const std::filesystem::path& file, bool create);
// Makes the names in `folder` (a rename, a new file) durable.
void sync_folder(const std::filesystem::path& folder);

}  // namespace orv::platform
