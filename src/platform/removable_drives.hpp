#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace orv::platform {

// A mounted drive as the system lists it.
struct MountedDrive {
  std::filesystem::path mount_point;
  bool removable = false;
};

// The drives mounted on this computer, removable and fixed, in the system's order.
class DriveLister {
 public:
  virtual ~DriveLister() = default;
  // Throws std::exception when the system's list cannot be read.
  virtual std::vector<MountedDrive> list() = 0;
};

// Linux: the mounts of /proc/self/mountinfo backed by a block device, removable when the
// device's disk says so in /sys/dev/block/<major>:<minor> (a partition asks its disk).
std::shared_ptr<DriveLister> system_drive_lister();
// The same reading other files: for tests of the reading itself.
std::shared_ptr<DriveLister> linux_drive_lister(std::filesystem::path mountinfo, std::filesystem::path sys_root);

// Drives named in a text file, one mount point a line, every one removable; the file is read
// again at each listing and a missing file lists none. For tests of the whole program, which
// present a folder as a plugged-in drive (the --fake-drives flag).
std::shared_ptr<DriveLister> listed_drive_lister(std::filesystem::path list_file);

// One line of mountinfo that names a block device.
struct MountEntry {
  unsigned major = 0;
  unsigned minor = 0;
  std::string mount_point;
};

// The entries of a mountinfo text with a device number other than 0:N (no proc, tmpfs, …);
// mount points unescaped (\040 is a blank). Lines that do not parse are left out.
std::vector<MountEntry> parse_mountinfo(std::string_view text);

// Is the disk behind block device major:minor removable, as sysfs under `sys_root` says?
bool block_device_removable(const std::filesystem::path& sys_root, unsigned major, unsigned minor);

// Drives set by the tests; safe to change while another thread lists them.
class FakeDriveLister : public DriveLister {
 public:
  void set(std::vector<MountedDrive> drives) {
    std::lock_guard lock(mutex_);
    drives_ = std::move(drives);
  }
  std::vector<MountedDrive> list() override {
    std::lock_guard lock(mutex_);
    return drives_;
  }

 private:
  std::mutex mutex_;
  std::vector<MountedDrive> drives_;
};

}  // namespace orv::platform
