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

// Only this user may read the code: it is what lets a phone send scans.
std::optional<std::string> write_code_file(const std::filesystem::path& file, const std::string& code) {
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return std::strerror(errno);
  std::optional<std::string> error;
  if (::fchmod(fd, 0600) != 0 ||
      ::write(fd, code.data(), code.size()) != static_cast<ssize_t>(code.size())) {
    error = std::strerror(errno);
  }
  if (::close(fd) != 0 && !error) error = std::strerror(errno);
  return error;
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
  if (auto error = write_code_file(file, loaded.code)) {
    loaded.warning = fmt::format(fmt::runtime(msg::kCodeNotPersisted), *error);
  }
  return loaded;
}

}  // namespace orv::devices::scanner
