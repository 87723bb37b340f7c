/*
 * Finds the backups on a drive and puts them newest first. list_backups filters entries by name,
 * then by type, and opens a file to compare its first bytes only when both fit. The moment comes
 * from backup_name_moment, or from the modification time when the name gives none; both produce
 * the same fixed-width text, so the sort can compare moments as strings.
 */
#include "backup/backup_list.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <ctime>
#include <fstream>

#include "backup/messages.hpp"

namespace orv::backup {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kMagic = "ORVENBAK";
constexpr std::string_view kPrefix = "orvenil-";
constexpr std::string_view kSuffix = ".orvbak";

bool digits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

bool begins_like_a_backup(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  char head[kMagic.size()] = {};
  // A file shorter than the magic fails the read and does not count. Only these first bytes are
  // looked at, so a match says nothing about the rest of the file.
  return in.read(head, sizeof head) && std::string_view(head, sizeof head) == kMagic;
}

std::string modified_at(const fs::path& file) {
  struct stat info {};
  // The empty text sorts after every real moment, so such a file lands at the end of the list.
  if (::stat(file.c_str(), &info) != 0) return {};
  std::tm local{};
  localtime_r(&info.st_mtime, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
  return text;
}

}  // namespace

std::optional<std::pair<std::string, unsigned>> backup_name_moment(std::string_view name) {
  // The length test comes first: it keeps the subtraction for the suffix from wrapping and leaves
  // at least one character for the stamp.
  if (name.size() <= kPrefix.size() + kSuffix.size() || name.substr(0, kPrefix.size()) != kPrefix ||
      name.substr(name.size() - kSuffix.size()) != kSuffix) {
    return std::nullopt;
  }
  const std::string_view stamp = name.substr(kPrefix.size(), name.size() - kPrefix.size() - kSuffix.size());
  // YYYYMMDD-HHMMSS, then "-N" for a second backup in the same second
  if (stamp.size() < 15 || stamp[8] != '-' || !digits(stamp.substr(0, 8)) || !digits(stamp.substr(9, 6))) {
    return std::nullopt;
  }
  unsigned copy = 1;
  if (stamp.size() > 15) {
    const std::string_view rest = stamp.substr(15);
    if (rest[0] != '-' || !digits(rest.substr(1))) return std::nullopt;
    auto [ptr, ec] = std::from_chars(rest.data() + 1, rest.data() + rest.size(), copy);
    // The first backup of a second carries no number, so "-2" gives 2 while "-0", "-1" and a
    // number too large for unsigned give nothing.
    if (ec != std::errc() || copy < 2) return std::nullopt;
  }
  const std::string moment = std::string(stamp.substr(0, 4)) + "-" + std::string(stamp.substr(4, 2)) + "-" +
                             std::string(stamp.substr(6, 2)) + "T" + std::string(stamp.substr(9, 2)) + ":" +
                             std::string(stamp.substr(11, 2)) + ":" + std::string(stamp.substr(13, 2));
  return std::make_pair(moment, copy);
}

std::vector<BackupOnDrive> list_backups(const fs::path& drive) {
  const fs::path folder = drive / msg::kBackupFolder;
  if (!fs::is_directory(fs::symlink_status(folder))) return {};

  struct Found {
    BackupOnDrive backup;
    unsigned copy;
  };
  std::vector<Found> found;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.empty() || name[0] == '.' || name.size() <= kSuffix.size() ||
        name.compare(name.size() - kSuffix.size(), kSuffix.size(), kSuffix) != 0) {
      continue;
    }
    std::error_code ec;
    // is_regular_file follows links, so a link to a regular file needs the separate is_symlink
    // test.
    if (!entry.is_regular_file(ec) || entry.is_symlink(ec) || !begins_like_a_backup(entry.path())) continue;
    const auto size = entry.file_size(ec);
    if (ec) continue;
    const auto moment = backup_name_moment(name);
    found.push_back({{entry.path(), name, moment ? moment->first : modified_at(entry.path()), size},
                     moment ? moment->second : 1});
  }
  std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
    if (a.backup.created_at != b.backup.created_at) return a.backup.created_at > b.backup.created_at;
    // Compared as numbers, so copy 10 comes before copy 9; as text, "-9" would win.
    if (a.copy != b.copy) return a.copy > b.copy;
    return a.backup.name > b.backup.name;
  });
  std::vector<BackupOnDrive> out;
  out.reserve(found.size());
  for (auto& f : found) out.push_back(std::move(f.backup));
  return out;
}

}  // namespace orv::backup
