#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <utility>

namespace orv::devices::scanner {

// One answer passed from a command thread to the connection waiting for it. The waiting side
// closes it when it stops waiting (answer received or time-out); a later delivery is refused.
template <class T>
class Handoff {
 public:
  // `wake` tells the waiting side that a value has arrived; it may run on any thread.
  explicit Handoff(std::function<void()> wake) : wake_(std::move(wake)) {}

  // True when the waiting side was still there and will get `value`.
  bool deliver(T value) {
    {
      std::lock_guard lock(mutex_);
      if (closed_ || value_) return false;
      value_ = std::move(value);
    }
    if (wake_) wake_();
    return true;
  }

  bool has_value() const {
    std::lock_guard lock(mutex_);
    return value_.has_value();
  }

  // The waiting side is done: the value delivered so far, if any.
  std::optional<T> close() {
    std::lock_guard lock(mutex_);
    closed_ = true;
    return std::move(value_);
  }

 private:
  mutable std::mutex mutex_;
  std::optional<T> value_;
  bool closed_ = false;
  std::function<void()> wake_;
};

}  // namespace orv::devices::scanner
