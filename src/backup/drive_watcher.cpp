/*
 * Polls the removable drives for the marker and reports the change from absent to present. start
 * runs poll on a thread of its own, and stop, also called by the destructor, wakes and joins it.
 */
#include "backup/drive_watcher.hpp"

#include "app/app_context.hpp"
#include "backup/messages.hpp"

namespace orv::backup {

std::optional<std::filesystem::path> find_backup_drive(platform::DriveLister& drives) {
  for (const auto& drive : drives.list()) {
    if (!drive.removable) continue;
    std::error_code ec;
    if (std::filesystem::exists(drive.mount_point / msg::kMarker, ec)) return drive.mount_point;
  }
  return std::nullopt;
}

DriveWatcher::DriveWatcher(std::shared_ptr<platform::DriveLister> drives, std::function<void()> on_appear)
    : drives_(std::move(drives)), on_appear_(std::move(on_appear)) {}

DriveWatcher::~DriveWatcher() { stop(); }

bool DriveWatcher::poll() {
  bool marked = false;
  try {
    marked = find_backup_drive(*drives_).has_value();
  } catch (...) {
    // marked_before_ keeps its value, so a drive that stays in across a failed listing is not
    // announced twice.
    return false;
  }
  const bool appeared = marked && !marked_before_;
  marked_before_ = marked;
  if (appeared) {
    try {
      on_appear_();
    } catch (...) {
      // Nobody to tell; the next appearance will try again.
    }
  }
  return appeared;
}

void DriveWatcher::start(std::chrono::milliseconds interval) {
  if (thread_.joinable()) return;
  thread_ = std::thread([this, interval] {
    std::unique_lock lock(mutex_);
    while (!wake_.wait_for(lock, interval, [this] { return stopping_; })) {
      // Released during the poll, so stop can set its flag while a slow listing runs; the join
      // still waits for that round.
      lock.unlock();
      poll();
      lock.lock();
    }
  });
}

void DriveWatcher::stop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

std::unique_ptr<DriveWatcher> start_drive_watcher(app::AppContext& app, std::chrono::milliseconds interval) {
  // The callback keeps a reference to app, so app must outlive the watcher.
  auto watcher = std::make_unique<DriveWatcher>(app.drives, [&app] { app.events.emit("usb-detected", nullptr); });
  watcher->start(interval);
  return watcher;
}

}  // namespace orv::backup
