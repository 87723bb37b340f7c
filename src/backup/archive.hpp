#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "backup/sealed_stream.hpp"

namespace orv::backup {

// The plain content of a backup, before sealing:
//   "ORVARC01", then entries: 'F' u16 path length, path (UTF-8, '/' between folders, relative),
//   u64 size, the bytes; and one 'E' for the end. Integers little-endian.
class ArchiveWriter {
 public:
  explicit ArchiveWriter(ByteSink out);

  // Streams a file that nobody changes meanwhile (the database snapshot).
  void add_file(std::string_view relative, const std::filesystem::path& source);
  void add_bytes(std::string_view relative, const std::vector<std::uint8_t>& bytes);
  void finish();

 private:
  void entry_head(std::string_view relative, std::uint64_t size);
  ByteSink out_;
};

// A path that may be unpacked: relative, '/' between non-empty parts, no "." or ".." part,
// no backslash, NUL or control character.
bool safe_relative_path(std::string_view path);

// Unpacks every entry of `in` under `dest`, an empty folder. Names that are unsafe, or that
// `accept` turns down, or that come twice, fail with BackupFileError. Answers the names in order.
std::vector<std::string> unpack_archive(const ByteSource& in, const std::filesystem::path& dest,
                                        const std::function<bool(std::string_view)>& accept);

}  // namespace orv::backup
