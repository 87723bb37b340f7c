/*
 * Writes and reads the entry format of a backup through a byte sink or source that the caller
 * supplies. The constructor sends the magic, each add call sends an entry head and then exactly
 * the number of bytes the head states, and finish sends the end mark, so finish comes last.
 * unpack_archive walks the same layout in the same order and creates files as it goes; when it
 * throws part way, the files already unpacked stay under dest. Both directions check names with
 * safe_relative_path.
 */
#include "backup/archive.hpp"

#include <fcntl.h>

#include <array>
#include <cstring>

#include <fmt/format.h>

#include "backup/little_endian.hpp"
#include "backup/messages.hpp"
#include "platform/file_io.hpp"

namespace orv::backup {
namespace {

constexpr char kMagic[8] = {'O', 'R', 'V', 'A', 'R', 'C', '0', '1'};
constexpr std::uint8_t kFile = 'F';
constexpr std::uint8_t kEnd = 'E';
// Must stay below 65536, because entry_head stores the path length in two bytes.
constexpr std::size_t kMaxPath = 1024;
constexpr std::size_t kBlock = 64 * 1024;

// Authenticated plaintext that stops short is a file sealed around a broken archive.
void read_exact(const ByteSource& in, std::uint8_t* data, std::size_t size) {
  if (in(data, size) != size) throw BackupFileError(msg::kDamaged);
}

}  // namespace

ArchiveWriter::ArchiveWriter(ByteSink out) : out_(std::move(out)) {
  out_(reinterpret_cast<const std::uint8_t*>(kMagic), sizeof kMagic);
}

void ArchiveWriter::entry_head(std::string_view relative, std::uint64_t size) {
  // This check also bounds the length, so the two-byte field cannot overflow. A 300-byte name goes
  // out as 'F', 0x2C, 0x01, then the name.
  if (!safe_relative_path(relative)) throw std::invalid_argument("unsafe name in a backup: " + std::string(relative));
  std::array<std::uint8_t, 3> head{kFile};
  put_le(&head[1], relative.size(), 2);
  out_(head.data(), head.size());
  out_(reinterpret_cast<const std::uint8_t*>(relative.data()), relative.size());
  std::array<std::uint8_t, 8> length{};
  put_le(length.data(), size, 8);
  out_(length.data(), length.size());
}

void ArchiveWriter::add_file(std::string_view relative, const std::filesystem::path& source) {
  auto fd = platform::open_file(source, O_RDONLY | O_NOFOLLOW);
  const auto size = std::filesystem::file_size(source);
  entry_head(relative, size);
  std::vector<std::uint8_t> block(kBlock);
  std::uint64_t left = size;
  while (left > 0) {
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(left, block.size()));
    // The size is already in the head, so a short read has to stop the archive: the reader would
    // take the following entry for file content. Bytes appended after the size was taken are not
    // read.
    if (platform::read_full(fd.get(), block.data(), want) != want) throw std::runtime_error(source.string() + " changed while it was read");
    out_(block.data(), want);
    left -= want;
  }
}

void ArchiveWriter::add_bytes(std::string_view relative, const std::vector<std::uint8_t>& bytes) {
  entry_head(relative, bytes.size());
  if (!bytes.empty()) out_(bytes.data(), bytes.size());
}

void ArchiveWriter::finish() { out_(&kEnd, 1); }

bool safe_relative_path(std::string_view path) {
  if (path.empty() || path.size() > kMaxPath || path.front() == '/' || path.back() == '/') return false;
  for (const char c : path) {
    // The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative, compare
    // below 0x20 and be refused.
    if (c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
  }
  std::size_t start = 0;
  while (start <= path.size()) {
    const auto slash = path.find('/', start);
    const auto part = path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    // "a//b" gives an empty second part and "a/../b" gives "..", so both are refused; "a..b" is
    // one ordinary part and passes.
    if (part.empty() || part == "." || part == "..") return false;
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return true;
}

std::vector<std::string> unpack_archive(const ByteSource& in, const std::filesystem::path& dest,
                                        const std::function<bool(std::string_view)>& accept) {
  std::array<std::uint8_t, sizeof kMagic> magic{};
  read_exact(in, magic.data(), magic.size());
  if (std::memcmp(magic.data(), kMagic, sizeof kMagic) != 0) throw BackupFileError(msg::kDamaged);

  std::vector<std::string> names;
  std::vector<std::uint8_t> block(kBlock);
  for (;;) {
    std::uint8_t kind = 0;
    read_exact(in, &kind, 1);
    // The end mark is the only way out without an exception; a stream that stops before it fails
    // in read_exact.
    if (kind == kEnd) return names;
    if (kind != kFile) throw BackupFileError(msg::kDamaged);

    std::array<std::uint8_t, 2> length{};
    read_exact(in, length.data(), length.size());
    std::string name(static_cast<std::size_t>(get_le(length.data(), 2)), '\0');
    read_exact(in, reinterpret_cast<std::uint8_t*>(name.data()), name.size());
    // Checked before the name is joined to dest, since joining an absolute path would replace dest
    // altogether.
    if (!safe_relative_path(name) || !accept(name)) {
      throw BackupFileError(fmt::format("The backup file holds a name that cannot be restored: {}", name));
    }
    std::array<std::uint8_t, 8> size_bytes{};
    read_exact(in, size_bytes.data(), size_bytes.size());
    std::uint64_t left = get_le(size_bytes.data(), 8);

    const auto target = dest / name;
    std::filesystem::create_directories(target.parent_path());
    // O_EXCL: a name that comes twice fails here instead of overwriting.
    platform::UniqueFd fd;
    try {
      fd = platform::open_file(target, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
    } catch (const std::system_error& e) {
      // Only a name collision means a damaged archive; other errors, such as a full disk, pass on
      // unchanged.
      if (e.code() == std::errc::file_exists) throw BackupFileError(msg::kDamaged);
      throw;
    }
    while (left > 0) {
      const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(left, block.size()));
      read_exact(in, block.data(), want);
      platform::write_all(fd.get(), block.data(), want);
      left -= want;
    }
    platform::sync_file(fd.get());
    fd.close();
    names.push_back(std::move(name));
  }
}

}  // namespace orv::backup
