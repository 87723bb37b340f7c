#include "devices/printers/temp_file.hpp"

#include <fcntl.h>

#include <system_error>

#include "platform/file_io.hpp"

namespace orv::devices::printers {

std::variant<TempFile, std::string> TempFile::write(std::filesystem::path path, std::string_view bytes) {
  platform::UniqueFd fd;
  try {
    fd = platform::open_file(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
  } catch (const std::system_error& e) {
    return e.code().message();
  }
  TempFile file(std::move(path));  // from here on the file goes away on every path
  try {
    platform::write_all(fd.get(), reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    fd.close();
  } catch (const std::system_error& e) {
    return e.code().message();
  }
  return file;
}

TempFile::~TempFile() {
  if (path_.empty()) return;
  std::error_code ignored;
  std::filesystem::remove(path_, ignored);
}

}  // namespace orv::devices::printers
