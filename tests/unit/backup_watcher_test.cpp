#include <condition_variable>
#include <mutex>

#include <gtest/gtest.h>

#include "backup/drive_watcher.hpp"
#include "backup_support.hpp"

using namespace orv;
namespace fs = std::filesystem;

namespace {

TEST(RemovableDrives, MountinfoKeepsBlockDevicesWithUnescapedMountPoints) {
  const std::string text =
      "21 27 0:20 / /proc rw,relatime - proc proc rw\n"
      "27 1 8:2 / / rw,relatime shared:1 - ext4 /dev/sda2 rw\n"
      "88 27 8:17 / /media/shop/BACKUP\\040STICK rw,nosuid master:5 - vfat /dev/sdb1 rw\n"
      "89 27 179:1 / /media/shop/tab\\011name\\134x rw - exfat /dev/mmcblk0p1 rw\n"
      "garbage line\n"
      "90 27 x:1 / /broken rw - ext4 /dev/x rw\n"
      "91 27 259:3 / /mnt/last rw - ext4 /dev/nvme0n1p3 rw";
  const auto entries = platform::parse_mountinfo(text);
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[0].mount_point, "/");
  EXPECT_EQ(entries[1].major, 8u);
  EXPECT_EQ(entries[1].minor, 17u);
  EXPECT_EQ(entries[1].mount_point, "/media/shop/BACKUP STICK");
  EXPECT_EQ(entries[2].mount_point, "/media/shop/tab\tname\\x");
  EXPECT_EQ(entries[3].mount_point, "/mnt/last");
}

// A sysfs tree as the kernel lays it out: /sys/dev/block/M:m links into the device folder, and a
// partition's folder sits inside its disk's folder, which holds the removable flag.
class FakeSysfs : public ::testing::Test {
 protected:
  void SetUp() override {
    add_disk("sda", "0", "8:0", {{"sda1", "8:1"}});
    add_disk("sdb", "1", "8:16", {{"sdb1", "8:17"}});
    add_disk("sr0", "1", "11:0", {});
  }
  void add_disk(const std::string& name, const std::string& removable, const std::string& number,
                const std::vector<std::pair<std::string, std::string>>& partitions) {
    const auto disk = sys / "devices" / "pci0" / "block" / name;
    test::write_text(disk / "removable", removable + "\n");
    fs::create_directories(sys / "dev" / "block");
    fs::create_directory_symlink(disk, sys / "dev" / "block" / number);
    for (const auto& [part, part_number] : partitions) {
      test::write_text(disk / part / "partition", "1\n");
      fs::create_directory_symlink(disk / part, sys / "dev" / "block" / part_number);
    }
  }
  test::TempDir dir;
  fs::path sys = dir.path() / "sys";
};

TEST_F(FakeSysfs, RemovableComesFromTheDiskEvenForAPartition) {
  const struct {
    unsigned major, minor;
    bool removable;
  } cases[] = {{8, 0, false}, {8, 1, false}, {8, 16, true}, {8, 17, true}, {11, 0, true}, {7, 3, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(platform::block_device_removable(sys, c.major, c.minor), c.removable) << c.major << ":" << c.minor;
  }
}

TEST_F(FakeSysfs, TheListerJoinsMountsAndFlagsInMountOrder) {
  test::write_text(dir.path() / "mountinfo",
                   "27 1 8:1 / / rw - ext4 /dev/sda1 rw\n"
                   "30 27 0:25 / /tmp rw - tmpfs tmpfs rw\n"
                   "88 27 8:17 / /media/shop/STICK rw - vfat /dev/sdb1 rw\n");
  const auto drives = platform::linux_drive_lister(dir.path() / "mountinfo", sys)->list();
  ASSERT_EQ(drives.size(), 2u);
  EXPECT_EQ(drives[0].mount_point, "/");
  EXPECT_FALSE(drives[0].removable);
  EXPECT_EQ(drives[1].mount_point, "/media/shop/STICK");
  EXPECT_TRUE(drives[1].removable);
  EXPECT_THROW(platform::linux_drive_lister(dir.path() / "missing", sys)->list(), std::exception);
}

class Watcher : public ::testing::Test {
 protected:
  fs::path drive(const std::string& name, const char* marker_kind) {
    const auto root = dir.path() / name;
    fs::create_directories(root);
    if (std::string(marker_kind) == "file") test::write_text(root / ".orvenil_backup_target", "");
    if (std::string(marker_kind) == "folder") fs::create_directory(root / ".orvenil_backup_target");
    return root;
  }
  test::TempDir dir;
  std::shared_ptr<platform::FakeDriveLister> lister = std::make_shared<platform::FakeDriveLister>();
  int events = 0;
  backup::DriveWatcher watcher{lister, [this] { ++events; }};
};

TEST_F(Watcher, OneEventPerAppearanceOfAMarkedRemovableDrive) {
  const auto a = drive("a", "file");
  const auto b = drive("b", "folder");
  const auto plain = drive("plain", "none");
  const auto fixed = drive("fixed", "file");
  const struct {
    const char* what;
    std::vector<platform::MountedDrive> drives;
    bool raises;
  } rounds[] = {
      {"nothing plugged in", {}, false},
      {"an unmarked stick", {{plain, true}}, false},
      {"a marked fixed disk", {{fixed, false}, {plain, true}}, false},
      {"marked stick A appears", {{fixed, false}, {plain, true}, {a, true}}, true},
      {"A stays", {{a, true}}, false},
      {"B plugged in beside A", {{a, true}, {b, true}}, false},
      {"A pulled, B stays", {{b, true}}, false},
      {"B pulled", {}, false},
      {"A back", {{a, true}}, true},
      {"A pulled", {{plain, true}}, false},
      {"B (marker is a folder) plugged in", {{b, true}}, true},
  };
  for (const auto& r : rounds) {
    lister->set(r.drives);
    const int before = events;
    EXPECT_EQ(watcher.poll(), r.raises) << r.what;
    EXPECT_EQ(events - before, r.raises ? 1 : 0) << r.what;
  }
}

class FailingLister : public platform::DriveLister {
 public:
  std::vector<platform::MountedDrive> list() override {
    if (fail) throw std::runtime_error("mount table unreadable");
    return drives;
  }
  bool fail = false;
  std::vector<platform::MountedDrive> drives;
};

TEST_F(Watcher, AFailedListingOrAFailingListenerChangesNothing) {
  auto failing = std::make_shared<FailingLister>();
  failing->drives = {{drive("a", "file"), true}};
  int calls = 0;
  backup::DriveWatcher w(failing, [&] {
    ++calls;
    throw std::runtime_error("page gone");
  });
  EXPECT_TRUE(w.poll());  // the listener's failure is swallowed, the appearance still counts
  failing->fail = true;
  EXPECT_FALSE(w.poll());
  failing->fail = false;
  EXPECT_FALSE(w.poll()) << "the drive never left";
  EXPECT_EQ(calls, 1);
}

TEST_F(Watcher, TheFirstMarkedRemovableDriveIsTheBackupDrive) {
  const auto a = drive("a", "file");
  const auto b = drive("b", "file");
  lister->set({{drive("plain", "none"), true}, {drive("fixed", "file"), false}, {b, true}, {a, true}});
  EXPECT_EQ(backup::find_backup_drive(*lister), b);
  lister->set({{drive("fixed", "file"), false}});
  EXPECT_EQ(backup::find_backup_drive(*lister), std::nullopt);
}

// The program's watcher on its own thread, with a short interval: the page gets "usb-detected"
// with no payload once, however many rounds see the drive; stop() ends the thread.
TEST_F(Watcher, TheRunningWatcherTellsThePageOnce) {
  test::TempDir data;
  auto app = app::initialize(data.path() / "data");
  std::mutex m;
  std::condition_variable changed;
  std::vector<std::pair<std::string, ipc::Json>> seen;
  app->events.subscribe([&](const std::string& event, const ipc::Json& payload) {
    std::lock_guard lock(m);
    seen.emplace_back(event, payload);
    changed.notify_all();
  });
  struct CountingLister : platform::DriveLister {
    std::vector<platform::MountedDrive> drives;
    std::mutex* m;
    std::condition_variable* changed;
    int rounds = 0;
    std::vector<platform::MountedDrive> list() override {
      std::lock_guard lock(*m);
      ++rounds;
      changed->notify_all();
      return drives;
    }
  };
  auto counting = std::make_shared<CountingLister>();
  counting->drives = {{drive("a", "file"), true}};
  counting->m = &m;
  counting->changed = &changed;
  app->drives = counting;

  auto watcher = backup::start_drive_watcher(*app, std::chrono::milliseconds(1));
  {
    std::unique_lock lock(m);
    ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(20), [&] { return counting->rounds >= 5; }));
  }
  watcher->stop();
  std::lock_guard lock(m);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].first, "usb-detected");
  EXPECT_TRUE(seen[0].second.is_null());
}

}  // namespace
