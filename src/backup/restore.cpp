/*
 * Replaces a data folder's database and photos with those of a backup, so that a failure at any
 * stage can be undone. The backup is first decrypted into a staging folder inside the data folder
 * and its database checked; only then do renames set the current files aside and bring the staged
 * ones in. Scope-bound objects do the cleaning up: staging goes first, then the lock, then any
 * folders made for this restore. The order of the stages matters, since nothing current is touched
 * before the whole backup has been authenticated.
 */
#include "backup/restore.hpp"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>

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
// The empty suffix stands for the database itself and comes first.
constexpr const char* kDatabaseFiles[] = {"", "-wal", "-shm", "-journal"};

// Looks at the entry itself without following links, so a dangling symbolic link counts as present
// and its name as taken.
bool present(const fs::path& p) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(p, ec));
}

// The folders a restore makes for a data folder that is not there yet: only the owner may enter
// them (0700), and a restore that fails takes them away again with the lock file, so that a
// wrong password leaves nothing behind.
class NewFolders {
 public:
  explicit NewFolders(const fs::path& data_dir) : data_dir_(data_dir.lexically_normal()) {
    // Without this, "a/b/" would keep an empty last part, and the destructor's comparison with
    // data_dir_ would not match the folder "a/b".
    if (!data_dir_.has_filename() && data_dir_.has_parent_path()) data_dir_ = data_dir_.parent_path();  // "a/b/"
    std::vector<fs::path> missing;
    // Walks upwards, so the deepest folder is collected first: for "a/b/c" with only "a" there,
    // that gives "a/b/c", then "a/b". The loop below runs backwards to make parents before
    // children.
    for (fs::path p = data_dir_; !p.empty() && !present(p); p = p.parent_path()) {
      missing.push_back(p);
      // A root is its own parent; without this the walk would not end there.
      if (p == p.parent_path()) break;
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
      if (::mkdir(it->c_str(), 0700) != 0) {
        if (errno == EEXIST) continue;  // made by someone else meanwhile: theirs to keep
        throw RestoreError(fmt::format("Cannot create the data folder {}: {}", it->string(), std::strerror(errno)));
      }
      made_.push_back(*it);
      ::chmod(it->c_str(), 0700);  // whatever the umask took away
    }
  }
  NewFolders(const NewFolders&) = delete;
  NewFolders& operator=(const NewFolders&) = delete;
  ~NewFolders() {
    // Deepest first, since a folder can only go once it is empty. The lock file would keep the
    // data folder from being empty, so it is removed just before.
    for (auto it = made_.rbegin(); it != made_.rend(); ++it) {
      std::error_code ec;
      if (*it == data_dir_) fs::remove(data_dir_ / kLockFile, ec);
      fs::remove(*it, ec);  // only when empty
    }
  }
  // The restore went through: the folders stay.
  void keep() { made_.clear(); }

 private:
  fs::path data_dir_;
  std::vector<fs::path> made_;
};

// A private folder for the unpacked backup. It lies inside the data folder so that the later moves
// can be plain renames, which do not work across file systems. After a successful swap its
// contents have moved out, and the destructor removes what remains.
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
  // Unpacking may stop before the sealed end has been seen; this makes a cut-short file or
  // trailing bytes fail before anything is moved.
  reader.expect_end();
  if (std::find(names.begin(), names.end(), kDatabase) == names.end()) throw RestoreError(msg::kNoDatabase);
  // The database is one of the names: 13 entries mean 12 photos.
  return names.size() - 1;
}

// Finds a stamp under which no set-aside file exists yet, because a rename would silently replace
// an earlier kept database. If 20250101-120000 is taken in any of its forms, 20250101-120000-2 is
// tried, then -3.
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
  NewFolders made(data_dir);  // declared first: it cleans up after the lock and staging are gone
  std::optional<DataFolderLock> lock;
  try {
    lock = DataFolderLock::exclusive(data_dir);
  } catch (const std::exception& e) {
    throw RestoreError(fmt::format("Cannot use the data folder: {}", e.what()));
  }
  if (!lock) throw RestoreError(fmt::format(msg::kRunning, data_dir.string()));

  // Made after the lock, so it is also removed while the lock is still held.
  Staging staging(data_dir);
  RestoreResult result;
  try {
    result.photo_count = unseal(file, staging.path, password);
  } catch (const BackupFileError& e) {
    // Already worded for the user, so it passes on unchanged. The RestoreError clause below must
    // stay ahead of the general one, which would wrap its text a second time.
    throw RestoreError(e.what());
  } catch (const RestoreError&) {
    throw;
  } catch (const std::exception& e) {
    throw RestoreError(fmt::format("The backup could not be unpacked: {}", e.what()));
  }
  // A backup without photos unpacks no such folder, yet the swap moves one in; the restored shop
  // then has an empty photos folder.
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
  // Records a move only after the rename went through, so the rollback touches nothing that did
  // not happen.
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
    // Still inside the try block: if this throws, all the moves are undone too.
    platform::sync_folder(data_dir);
  } catch (const std::exception& e) {
    // Newest first, because names are reused. The restored database must leave orvenil.db before
    // the old one returns to it; in forward order the old one would overwrite it and then be moved
    // into staging, which is deleted.
    for (auto it = done.rbegin(); it != done.rend(); ++it) {
      std::error_code ec;
      fs::rename(it->to, it->from, ec);
    }
    throw RestoreError(fmt::format("The backup could not be put in place ({}); the data folder was left as it was.",
                                   e.what()));
  }
  made.keep();
  return result;
}

}  // namespace orv::backup
