#include "devices/scanner/pairing_code.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

#include <fmt/format.h>

#include "core/uuid.hpp"
#include "devices/scanner/messages.hpp"
#include "devices/scanner/text.hpp"

namespace orv::devices::scanner {
namespace {

std::optional<std::string> read_code_file(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  if (valid_utf8(bytes) != bytes) return std::nullopt;  // not text: as good as unreadable
  return trim_blanks(bytes);
}

// Only this user may read the code: it is what lets a phone send scans. Written beside the
// file, then renamed over it, so the file holds the old code or the new one, never a part.
std::optional<std::string> write_code_file(const std::filesystem::path& file, const std::string& code) {
  const std::filesystem::path fresh = file.string() + ".new";
  const int fd = ::open(fresh.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return std::strerror(errno);
  std::optional<std::string> error;
  if (::fchmod(fd, 0600) != 0 || ::write(fd, code.data(), code.size()) != static_cast<ssize_t>(code.size()) ||
      ::fsync(fd) != 0) {
    error = std::strerror(errno);
  }
  if (::close(fd) != 0 && !error) error = std::strerror(errno);
  if (!error && ::rename(fresh.c_str(), file.c_str()) != 0) error = std::strerror(errno);
  if (error) {
    ::unlink(fresh.c_str());
    return error;
  }
  // The rename itself made durable; a folder that cannot be synced still holds the file.
  if (const int dir = ::open(file.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return std::nullopt;
}

}  // namespace

bool is_pairing_code(std::string_view text) {
  return text.size() == 8 && std::all_of(text.begin(), text.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
         });
}

std::string new_pairing_code() {
  std::string hex = new_uuid();
  hex.erase(std::remove(hex.begin(), hex.end(), '-'), hex.end());
  return hex.substr(0, 8);
}

LoadedCode load_or_create_pairing_code(const std::filesystem::path& data_dir) {
  const auto file = data_dir / kPairingCodeFile;
  if (auto kept = read_code_file(file); kept && is_pairing_code(*kept)) return {*kept, std::nullopt};

  LoadedCode loaded{new_pairing_code(), std::nullopt};
  if (auto error = save_pairing_code(data_dir, loaded.code)) {
    loaded.warning = fmt::format(fmt::runtime(msg::kCodeNotPersisted), *error);
  }
  return loaded;
}

std::optional<std::string> save_pairing_code(const std::filesystem::path& data_dir, const std::string& code) {
  return write_code_file(data_dir / kPairingCodeFile, code);
}

}  // namespace orv::devices::scanner
