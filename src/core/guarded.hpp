#pragma once

#include <mutex>
#include <type_traits>
#include <utility>

#include "core/error.hpp"

namespace orv {

inline constexpr const char* kPoisonedLock = "poisoned lock: another task failed inside";

// A value behind a mutex that is poisoned when a holder fails unexpectedly while holding it
// (any exception other than CommandError). Every later taker then gets kPoisonedLock instead
// of touching state that may be half-changed.
template <class T>
class Guarded {
 public:
  template <class... A>
  explicit Guarded(A&&... args) : value_(std::forward<A>(args)...) {}

  Guarded(const Guarded&) = delete;
  Guarded& operator=(const Guarded&) = delete;

  template <class F>
  decltype(auto) with(F&& f) {
    std::lock_guard lock(mutex_);
    if (poisoned_) throw CommandError(kPoisonedLock);
    try {
      return std::forward<F>(f)(value_);
    } catch (const CommandError&) {
      throw;
    } catch (...) {
      poisoned_ = true;
      throw;
    }
  }

  bool poisoned() const {
    std::lock_guard lock(mutex_);
    return poisoned_;
  }

 private:
  mutable std::mutex mutex_;
  bool poisoned_ = false;
  T value_;
};

}  // namespace orv
