/*
 * Lists mounted drives and tells which are removable. The system lister reads a mountinfo text,
 * parse_mountinfo() keeps the entries with a real device number, and block_device_removable()
 * looks each number up in sysfs. A second lister takes its mount points from a plain text file
 * instead. Both hold only paths and read the files anew at each list(), so a drive plugged in
 * later shows up at the next call.
 */
#include "platform/removable_drives.hpp"

#include <charconv>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace orv::platform {
namespace {

// The fields are views into `line`, so its text must outlive them. Runs of blanks give no empty
// fields.
std::vector<std::string_view> split_blanks(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && line[i] == ' ') ++i;
    const std::size_t start = i;
    while (i < line.size() && line[i] != ' ') ++i;
    if (i > start) fields.push_back(line.substr(start, i - start));
  }
  return fields;
}

bool parse_unsigned(std::string_view text, unsigned& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  // The whole text must be digits: for "8x" from_chars stops at the x, ptr is not end, and the
  // parse fails.
  return ec == std::errc() && ptr == end && !text.empty();
}

// The kernel writes blank, tab, newline and backslash in paths as \ooo.
std::string unescape(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // The bound makes sure three characters follow the backslash; one without three octal digits
    // after it is copied as it stands.
    if (text[i] == '\\' && i + 3 < text.size()) {
      const std::string_view digits = text.substr(i + 1, 3);
      if (digits.find_first_not_of("01234567") == std::string_view::npos) {
        // Each digit supplies three bits: \040 gives 0 + (4 << 3) + 0 = 32, a blank.
        out.push_back(static_cast<char>(((digits[0] - '0') << 6) | ((digits[1] - '0') << 3) | (digits[2] - '0')));
        // Skips the digits; the loop's own step then passes the backslash.
        i += 3;
        continue;
      }
    }
    out.push_back(text[i]);
  }
  return out;
}

// A file that cannot be opened reads as empty, so callers cannot tell the two apart and treat both
// as "nothing there".
std::string read_small_file(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) return {};
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class LinuxDriveLister : public DriveLister {
 public:
  LinuxDriveLister(std::filesystem::path mountinfo, std::filesystem::path sys_root)
      : mountinfo_(std::move(mountinfo)), sys_root_(std::move(sys_root)) {}

  std::vector<MountedDrive> list() override {
    std::ifstream in(mountinfo_);
    // Throwing keeps an unreadable list distinct from a computer with no drives.
    if (!in) throw std::runtime_error("cannot read " + mountinfo_.string());
    std::ostringstream text;
    text << in.rdbuf();
    std::vector<MountedDrive> drives;
    for (const auto& entry : parse_mountinfo(text.str())) {
      drives.push_back({entry.mount_point, block_device_removable(sys_root_, entry.major, entry.minor)});
    }
    return drives;
  }

 private:
  std::filesystem::path mountinfo_;
  std::filesystem::path sys_root_;
};

class ListedDriveLister : public DriveLister {
 public:
  explicit ListedDriveLister(std::filesystem::path list_file) : list_file_(std::move(list_file)) {}

  std::vector<MountedDrive> list() override {
    std::vector<MountedDrive> drives;
    std::istringstream lines(read_small_file(list_file_));
    for (std::string line; std::getline(lines, line);) {
      // Lines ending in CR LF keep their CR after getline, which would otherwise become part of
      // the path.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (!line.empty()) drives.push_back({line, true});
    }
    return drives;
  }

 private:
  std::filesystem::path list_file_;
};

}  // namespace

std::vector<MountEntry> parse_mountinfo(std::string_view text) {
  std::vector<MountEntry> entries;
  while (!text.empty()) {
    const auto eol = text.find('\n');
    const std::string_view line = text.substr(0, eol);
    // The text moves on before any check, so each `continue` below goes to the next line. A last
    // line without a newline leaves it empty and ends the loop.
    text = eol == std::string_view::npos ? std::string_view{} : text.substr(eol + 1);

    // id parent major:minor root mount-point options [optional fields…] - type source super-options
    const auto fields = split_blanks(line);
    // The mount point at index 4 is the last field used, so the varying number of optional fields
    // after it does not matter.
    if (fields.size() < 5) continue;
    const auto colon = fields[2].find(':');
    if (colon == std::string_view::npos) continue;
    MountEntry entry;
    // "8:17" gives major 8 and minor 17; a part that is not wholly a number drops the line.
    if (!parse_unsigned(fields[2].substr(0, colon), entry.major) ||
        !parse_unsigned(fields[2].substr(colon + 1), entry.minor)) {
      continue;
    }
    if (entry.major == 0) continue;  // no block device behind it
    entry.mount_point = unescape(fields[4]);
    entries.push_back(std::move(entry));
  }
  return entries;
}

bool block_device_removable(const std::filesystem::path& sys_root, unsigned major, unsigned minor) {
  std::error_code ec;
  // Entries in dev/block are links. Resolving them gives the device's real folder, whose parent is
  // the disk when the device is a partition; the parent of the link itself would only be
  // dev/block. A device that cannot be resolved counts as fixed.
  auto device = std::filesystem::canonical(sys_root / "dev" / "block" / (std::to_string(major) + ":" + std::to_string(minor)), ec);
  if (ec) return false;
  // A partition sits inside its disk's folder; the removable flag belongs to the disk.
  if (std::filesystem::exists(device / "partition", ec)) device = device.parent_path();
  const std::string flag = read_small_file(device / "removable");
  // Only the first character counts, since sysfs ends the value with a newline. A missing flag
  // file reads as empty and means not removable.
  return !flag.empty() && flag[0] == '1';
}

std::shared_ptr<DriveLister> linux_drive_lister(std::filesystem::path mountinfo, std::filesystem::path sys_root) {
  return std::make_shared<LinuxDriveLister>(std::move(mountinfo), std::move(sys_root));
}

std::shared_ptr<DriveLister> listed_drive_lister(std::filesystem::path list_file) {
  return std::make_shared<ListedDriveLister>(std::move(list_file));
}

// /proc/self lists the mounts as this process sees them, in its own mount namespace.
std::shared_ptr<DriveLister> system_drive_lister() { return linux_drive_lister("/proc/self/mountinfo", "/sys"); }

}  // namespace orv::platform
