#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace orv::auth {

// What a count is kept for. Each has its own counts, so an attempt of one kind can never add to
// (or clear) a count of another, whatever text it sends.
enum class LimitFor : char {
  SignIn = 's',        // PINs typed at sign-in, per employee ID as typed
  AdminPinBy = 'a',    // admins' PINs typed on someone's screen, per that someone's user id
  OwnPinChange = 'p',  // current PINs typed to set a new one, per user id
};

// The numbers of SignInLimiter.
struct SignInRules {
  int wrong_pins_allowed = 5;
  std::chrono::seconds first_lock = std::chrono::minutes(5);
  std::chrono::seconds longest_lock = std::chrono::hours(1);
  std::chrono::seconds memory = std::chrono::hours(1);
  std::size_t max_ids = 4096;
};

// Limits PIN guessing per employee ID, as typed at sign-in (known or not, so that probing an
// unknown ID behaves like probing a real one), and the other PIN checks by their own kinds of
// count (LimitFor); "ID" below is whatever a kind counts by.
//
// Every attempt counts as a wrong PIN from the moment it starts until `succeeded` says it was
// right: attempts that run side by side cannot slip past the limit while their hashes are being
// checked. The attempt that makes `wrong_pins_allowed` starts a lock-out (it still runs, and
// if its PIN is right it ends the lock-out). Each further lock-out of the same ID lasts twice as
// long as the one before, up to `longest_lock`. A right PIN forgets the ID's count and lock-outs.
//
// The state lives in memory only, thread-safe and bounded: an ID is forgotten once `memory` has
// passed since both its last attempt and the end of its lock-out, and the table never holds more
// than `max_ids` IDs (full, it drops what may be forgotten, then the least useful entry: one not
// locked out, else the one whose lock-out ends first).
class SignInLimiter {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;

  using Rules = SignInRules;

  explicit SignInLimiter(Clock clock = [] { return std::chrono::steady_clock::now(); }, Rules rules = Rules{})
      : clock_(std::move(clock)), rules_(rules) {}

  SignInLimiter(const SignInLimiter&) = delete;
  SignInLimiter& operator=(const SignInLimiter&) = delete;

  // Asked before a PIN is checked. While `employee_id` is locked out: the time left, and no
  // PIN may be checked. Otherwise nothing, and this attempt counts as a wrong PIN until
  // `succeeded` is called for it.
  std::optional<std::chrono::milliseconds> begin_attempt(std::string_view employee_id) {
    return begin_attempt(LimitFor::SignIn, employee_id);
  }

  // The same for a count of another kind: `key` is what that kind counts by.
  std::optional<std::chrono::milliseconds> begin_attempt(LimitFor kind, std::string_view key_text) {
    const auto now = clock_();
    std::lock_guard lock(mutex_);
    if (++attempts_since_prune_ >= kPruneEvery) prune(now);
    const std::string key = key_for(kind, key_text);
    auto it = ids_.find(key);
    if (it != ids_.end() && forgettable(it->second, now)) {
      ids_.erase(it);
      it = ids_.end();
    }
    if (it != ids_.end() && now < it->second.lock_until) {
      return std::chrono::ceil<std::chrono::milliseconds>(it->second.lock_until - now);
    }
    if (it == ids_.end()) {
      make_room(now);
      it = ids_.emplace(key, Entry{}).first;
    }
    Entry& e = it->second;
    e.last_attempt = now;
    if (++e.wrong >= rules_.wrong_pins_allowed) {
      e.wrong = 0;
      ++e.locks;
      e.lock_until = now + lock_length(e.locks);
    }
    return std::nullopt;
  }

  // The attempt's PIN was right and its user signed in: the ID's count and lock-outs are forgotten.
  void succeeded(std::string_view employee_id) { succeeded(LimitFor::SignIn, employee_id); }
  void succeeded(LimitFor kind, std::string_view key_text) {
    std::lock_guard lock(mutex_);
    ids_.erase(key_for(kind, key_text));
  }

  // How long the `n`th lock-out in a row lasts (n ≥ 1).
  std::chrono::seconds lock_length(int n) const {
    auto length = rules_.first_lock;
    for (int i = 1; i < n && length < rules_.longest_lock; ++i) length *= 2;
    return std::min(length, rules_.longest_lock);
  }

  // How many IDs are remembered now.
  std::size_t size() const {
    std::lock_guard lock(mutex_);
    return ids_.size();
  }

 private:
  using TimePoint = std::chrono::steady_clock::time_point;

  struct Entry {
    int wrong = 0;  // wrong PINs since the last lock-out (or since first seen)
    int locks = 0;  // lock-outs in a row
    TimePoint lock_until{};
    TimePoint last_attempt{};
  };

  static constexpr std::size_t kPruneEvery = 256;
  static constexpr std::size_t kLongestKey = 64;

  // Employee IDs are at most 32 characters; anything much longer cannot be one and is kept as
  // a fixed-size digest, so that the table's size is bounded in bytes too. (Two such long IDs
  // that collide only share a count: neither can be anyone's ID.)
  // The first character is the kind, so no text of one kind can name another kind's count.
  static std::string key_for(LimitFor kind, std::string_view id) {
    const std::string head(1, static_cast<char>(kind));
    if (id.size() <= kLongestKey) return head + std::string(id);
    return head + "\x01" + std::to_string(std::hash<std::string_view>{}(id)) + ":" + std::to_string(id.size());
  }

  bool forgettable(const Entry& e, TimePoint now) const {
    return now >= std::max(e.lock_until, e.last_attempt) + rules_.memory;
  }

  void prune(TimePoint now) {
    attempts_since_prune_ = 0;
    std::erase_if(ids_, [&](const auto& kv) { return forgettable(kv.second, now); });
  }

  void make_room(TimePoint now) {
    if (ids_.size() < std::max<std::size_t>(rules_.max_ids, 1)) return;
    prune(now);
    while (ids_.size() >= std::max<std::size_t>(rules_.max_ids, 1)) {
      // Not locked out before locked out; among those, the oldest attempt or the earliest end.
      auto worth = [&](const Entry& e) {
        const bool locked = now < e.lock_until;
        return std::pair{locked, locked ? e.lock_until : e.last_attempt};
      };
      auto victim = std::min_element(ids_.begin(), ids_.end(), [&](const auto& a, const auto& b) {
        return worth(a.second) < worth(b.second);
      });
      ids_.erase(victim);
    }
  }

  const Clock clock_;
  const Rules rules_;
  mutable std::mutex mutex_;
  std::unordered_map<std::string, Entry> ids_;
  std::size_t attempts_since_prune_ = 0;
};

}  // namespace orv::auth
