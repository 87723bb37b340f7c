/*
 * Builds one backup under a hidden partial name and renames it once it is complete. Bytes pass
 * through two stacked writers: ArchiveWriter frames the entries and hands them to SealWriter,
 * whose output goes to the partial file. The database snapshot goes in first, then the photos in
 * name order. Leftovers covers the snapshot, its journal and the partial file on every way out.
 */
#include "backup/backup_writer.hpp"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <system_error>
#include <vector>

#include "backup/archive.hpp"
#include "platform/file_io.hpp"
#include "backup/messages.hpp"
#include "backup/sealed_stream.hpp"
#include "backup/snapshot.hpp"
#include "core/random.hpp"

namespace orv::backup {
namespace {

namespace fs = std::filesystem;

// Removes its files when the scope ends, unless told to keep them.
struct Leftovers {
  std::vector<fs::path> files;
  ~Leftovers() {
    for (const auto& f : files) {
      std::error_code ec;
      // The error_code form keeps the destructor from throwing while another exception unwinds; a
      // file that was never made is no error.
      fs::remove(f, ec);
    }
  }
};

std::string free_name(const fs::path& folder, const std::string& stamp) {
  const std::string base = "orvenil-" + stamp;
  std::string name = base + ".orvbak";
  // A partial file counts as taken too, because write_backup opens its own with O_EXCL. With the
  // plain name and "-2" both in use, the result ends in "-3.orvbak".
  for (int n = 2; fs::exists(folder / name) || fs::exists(folder / ("." + name + ".partial")); ++n) {
    name = base + "-" + std::to_string(n) + ".orvbak";
  }
  return name;
}

// Regular files under `photos`, by relative name; links are not followed.
std::vector<std::string> photo_names(const fs::path& photos) {
  std::vector<std::string> names;
  if (!fs::is_directory(fs::symlink_status(photos))) return names;
  for (auto it = fs::recursive_directory_iterator(photos); it != fs::recursive_directory_iterator(); ++it) {
    if (it->is_symlink() || !it->is_regular_file()) continue;
    names.push_back(it->path().lexically_relative(photos).generic_string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The whole file, or nothing when it was deleted in the meantime.
std::optional<std::vector<std::uint8_t>> read_photo(const fs::path& file) {
  platform::UniqueFd fd;
  try {
    fd = platform::open_file(file, O_RDONLY | O_NOFOLLOW);
  } catch (const std::system_error& e) {
    // A photo deleted after the listing is simply left out; any other error ends the backup.
    if (e.code() == std::errc::no_such_file_or_directory) return std::nullopt;
    throw;
  }
  std::vector<std::uint8_t> bytes;
  std::uint8_t block[64 * 1024];
  for (;;) {
    const std::size_t n = platform::read_full(fd.get(), block, sizeof block);
    bytes.insert(bytes.end(), block, block + n);
    // A short read marks the end, so a file of exactly 65536 bytes takes a second read that
    // returns 0.
    if (n < sizeof block) return bytes;
  }
}

}  // namespace

SavedBackup write_backup(db::DbState& db, const fs::path& data_dir, const fs::path& drive, std::string_view password,
                         const SealSettings& settings, const std::string& stamp) {
  const fs::path folder = drive / msg::kBackupFolder;
  fs::create_directories(folder);
  SavedBackup saved;
  saved.filename = free_name(folder, stamp);
  saved.file = folder / saved.filename;
  const fs::path partial = folder / ("." + saved.filename + ".partial");
  const fs::path snapshot = data_dir / (".backup-snapshot-" + random_hex(8) + ".db");

  Leftovers leftovers;
  // Listed before anything is created, so a failed snapshot is cleaned up too. The partial file
  // must stay last, since pop_back below releases it after the rename.
  leftovers.files = {snapshot, fs::path(snapshot.string() + "-journal"), partial};
  snapshot_database(db, snapshot);

  auto out = platform::open_file(partial, O_WRONLY | O_CREAT | O_EXCL, 0600);
  SealWriter seal(
      [&](const std::uint8_t* data, std::size_t size) {
        try {
          platform::write_all(out.get(), data, size);
        } catch (const std::system_error& e) {
          throw std::system_error(e.code(), "cannot write to the backup drive");
        }
      },
      password, settings);
  ArchiveWriter archive([&](const std::uint8_t* data, std::size_t size) { seal.write(data, size); });
  archive.add_file("orvenil.db", snapshot);
  fs::remove(snapshot);

  const fs::path photos = data_dir / "photos";
  for (const auto& name : photo_names(photos)) {
    const std::string entry = "photos/" + name;
    // Tested here because add_bytes would throw on such a name and end the whole backup. The
    // "photos/" prefix counts towards the limit of 1024, which leaves 1017 bytes for the name.
    if (!safe_relative_path(entry)) {
      saved.skipped.push_back(entry);
      continue;
    }
    if (auto bytes = read_photo(photos / name)) archive.add_bytes(entry, *bytes);
  }
  // The order matters: the end mark must pass through the seal before the seal is finished, and
  // all of it must be flushed before the rename gives the file its final name.
  archive.finish();
  seal.finish();
  platform::sync_file(out.get());
  out.close();

  fs::rename(partial, saved.file);
  leftovers.files.pop_back();  // the partial file is now the backup
  platform::sync_folder(folder);
  saved.size_bytes = fs::file_size(saved.file);
  return saved;
}

}  // namespace orv::backup
