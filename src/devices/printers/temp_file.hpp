#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace orv::devices::printers {

// A file that exists for one print job: created new (never over an existing file), readable
// by this user only, removed when the object goes, whatever happened in between.
class TempFile {
 public:
  // The system's error text when the file cannot be written.
  static std::variant<TempFile, std::string> write(std::filesystem::path path, std::string_view bytes);
  TempFile(TempFile&& other) noexcept : path_(std::exchange(other.path_, {})) {}
  TempFile& operator=(TempFile&&) = delete;
  TempFile(const TempFile&) = delete;
  ~TempFile();

  const std::filesystem::path& path() const { return path_; }

 private:
  explicit TempFile(std::filesystem::path path) : path_(std::move(path)) {}
  std::filesystem::path path_;
};

}  // namespace orv::devices::printers
