#include "backup/restore.hpp"

#include <fcntl.h>
#include <stdlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include <fmt/format.h>

#include "backup/archive.hpp"
#include "backup/data_folder_lock.hpp"
#include "platform/file_io.hpp"
#include "backup/messages.hpp"
#include "backup/sealed_stream.hpp"
#include "backup/snapshot.hpp"

namespace orv::backup {
namespace {

namespace fs = std::filesystem;

constexpr const char* kDatabase = "orvenil.db";
constexpr const char* kPhotos = "photos";
constexpr const char* kDatabaseFiles[] = {"", "-wal", "-shm", "-journal"};

bool present(const fs::path& p) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(p, ec));
}

struct Staging {
  fs::path path;
  explicit Staging(const fs::path& data_dir) {
    std::string pattern = (data_dir / ".restore-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
      throw RestoreError(fmt::format("Cannot prepare the restore in {}: {}", data_dir.string(), std::strerror(errno)));
    }
    path = pattern;
  }
  ~Staging() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

// Decrypts `file` into `dest`; answers the number of photos.
std::size_t unseal(const fs::path& file, const fs::path& dest, std::string_view password) {
  platform::UniqueFd fd;
  try {
    fd = platform::open_file(file, O_RDONLY);
  } catch (const std::system_error& e) {
    throw RestoreError(fmt::format(msg::kCannotRead, file.string(), e.code().message()));
  }
  SealReader reader([&](std::uint8_t* data, std::size_t size) { return platform::read_full(fd.get(), data, size); }, password);
  const auto names = unpack_archive(
      [&](std::uint8_t* data, std::size_t size) { return reader.read(data, size); }, dest,
      [](std::string_view name) { return name == kDatabase || name.rfind("photos/", 0) == 0; });
  reader.expect_end();
  if (std::find(names.begin(), names.end(), kDatabase) == names.end()) throw RestoreError(msg::kNoDatabase);
  return names.size() - 1;
}

std::string free_stamp(const fs::path& data_dir, const std::string& stamp) {
  std::string s = stamp;
  auto taken = [&] {
    for (const char* suffix : kDatabaseFiles) {
      if (present(data_dir / (std::string(kDatabase) + ".before-restore-" + s + suffix))) return true;
    }
    return present(data_dir / (std::string(kPhotos) + ".before-restore-" + s));
  };
  for (int n = 2; taken(); ++n) s = stamp + "-" + std::to_string(n);
  return s;
}

}  // namespace

RestoreResult restore_backup(const fs::path& file, const fs::path& data_dir, std::string_view password,
                             const std::string& stamp) {
  std::optional<DataFolderLock> lock;
  try {
    lock = DataFolderLock::exclusive(data_dir);
  } catch (const std::exception& e) {
    throw RestoreError(fmt::format("Cannot use the data folder: {}", e.what()));
  }
  if (!lock) throw RestoreError(fmt::format(msg::kRunning, data_dir.string()));

  Staging staging(data_dir);
  RestoreResult result;
  try {
    result.photo_count = unseal(file, staging.path, password);
  } catch (const BackupFileError& e) {
    throw RestoreError(e.what());
  } catch (const RestoreError&) {
    throw;
  } catch (const std::exception& e) {
    throw RestoreError(fmt::format("The backup could not be unpacked: {}", e.what()));
  }
  fs::create_directories(staging.path / kPhotos);

  const std::string check = integrity_check(staging.path / kDatabase);
  if (check != "ok") throw RestoreError(fmt::format(msg::kBadDatabase, check));

  // The swap. The database's companion files move with it: left beside the restored file, an
  // old write-ahead log would be replayed into it.
  const std::string aside = free_stamp(data_dir, stamp);
  struct Move {
    fs::path from, to;
  };
  std::vector<Move> done;
  auto move = [&](const fs::path& from, const fs::path& to) {
    fs::rename(from, to);
    done.push_back({from, to});
  };
  try {
    for (const char* suffix : kDatabaseFiles) {
      const fs::path current = data_dir / (std::string(kDatabase) + suffix);
      const fs::path kept = data_dir / (std::string(kDatabase) + ".before-restore-" + aside + suffix);
      if (!present(current)) continue;
      move(current, kept);
      if (*suffix == '\0') result.kept_database = kept;
    }
    if (present(data_dir / kPhotos)) {
      result.kept_photos = data_dir / (std::string(kPhotos) + ".before-restore-" + aside);
      move(data_dir / kPhotos, result.kept_photos);
    }
    move(staging.path / kDatabase, data_dir / kDatabase);
    move(staging.path / kPhotos, data_dir / kPhotos);
    platform::sync_folder(data_dir);
  } catch (const std::exception& e) {
    for (auto it = done.rbegin(); it != done.rend(); ++it) {
      std::error_code ec;
      fs::rename(it->to, it->from, ec);
    }
    throw RestoreError(fmt::format("The backup could not be put in place ({}); the data folder was left as it was.",
                                   e.what()));
  }
  return result;
}

}  // namespace orv::backup
