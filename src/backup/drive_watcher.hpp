#pragma once

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/removable_drives.hpp"

namespace orv::app {
struct AppContext;
}

namespace orv::backup {

// The first removable drive, in the order listed, with the backup marker at its top (a file or
// a folder). Throws when the drives cannot be listed.
std::optional<std::filesystem::path> find_backup_drive(platform::DriveLister& drives);

// Watches for the marked backup drive: calls `on_appear` once each time one appears, that is
// when a round finds a marked drive and the round before found none. A drive left plugged in,
// or a second marked drive plugged in beside it, raises nothing more.
class DriveWatcher {
 public:
  DriveWatcher(std::shared_ptr<platform::DriveLister> drives, std::function<void()> on_appear);
  ~DriveWatcher();  // stops the thread
  DriveWatcher(const DriveWatcher&) = delete;
  DriveWatcher& operator=(const DriveWatcher&) = delete;

  // One round, on the caller's thread; true when it called `on_appear`. A round whose listing
  // fails changes nothing; a failing `on_appear` is ignored. Not to be mixed with start().
  bool poll();

  // Waits `interval`, polls, and again, on a thread of its own, until stop().
  void start(std::chrono::milliseconds interval = std::chrono::seconds(2));
  void stop();

 private:
  std::shared_ptr<platform::DriveLister> drives_;
  std::function<void()> on_appear_;
  bool marked_before_ = false;

  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  std::thread thread_;
};

// The program's watcher: the context's drives, "usb-detected" (no payload) to the page.
std::unique_ptr<DriveWatcher> start_drive_watcher(app::AppContext& app,
                                                  std::chrono::milliseconds interval = std::chrono::seconds(2));

}  // namespace orv::backup
