#pragma once

#include <filesystem>
#include <mutex>
#include <set>

namespace orv::app {

// The files the user chose in a save dialog during this run: the only places a page may have
// bytes written to. Only the desktop shell has such dialogs; in browser mode files are downloads.
class SaveTargets {
 public:
  void enable_dialogs() {
    std::lock_guard lock(mutex_);
    dialogs_ = true;
  }
  bool has_dialogs() const {
    std::lock_guard lock(mutex_);
    return dialogs_;
  }
  void approve(const std::filesystem::path& path) {
    std::lock_guard lock(mutex_);
    chosen_.insert(path.lexically_normal());
  }
  bool approved(const std::filesystem::path& path) const {
    std::lock_guard lock(mutex_);
    return chosen_.count(path.lexically_normal()) > 0;
  }

 private:
  mutable std::mutex mutex_;
  bool dialogs_ = false;
  std::set<std::filesystem::path> chosen_;
};

}  // namespace orv::app
