#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>

#include <nlohmann/json.hpp>

#include "devices/bullion/messages.hpp"

namespace orv::devices::bullion {

// What a fetch of the sheet answers: the rates read from it (null when it held none), or the
// command's failure text.
using SheetAnswer = std::variant<nlohmann::json, std::string>;

// Fetches of the rate sheet, one request at a time. Every open rates dialog polls the sheet,
// and every caller waiting for it holds a thread of the device pool that printers share. So:
//   - an answer is handed out again for `keep` after it came;
//   - a caller that comes while a request is under way waits for it and takes its answer (one
//     for another sheet, an address tried in the settings, then makes its own);
//   - at most `max_waiting` callers wait at once: one more is answered at once with the last
//     answer for its sheet, or refused when there is none.
// So however many calls come, the sheet holds at most 1 + max_waiting threads.
class SharedFetch {
 public:
  SharedFetch(std::chrono::milliseconds keep, std::size_t max_waiting) : keep_(keep), max_waiting_(max_waiting) {}

  // The answer for `sheet` (a key naming the address), by the rules above; `fetch` is called on
  // this thread when a request is to be made (one that throws answers its message).
  SheetAnswer get(const std::string& sheet, const std::function<SheetAnswer()>& fetch) {
    std::unique_lock lock(mutex_);
    while (under_way_) {
      const auto current = under_way_;
      if (waiting_ >= max_waiting_) {
        if (answered_ && answered_->sheet == sheet) return *answered_->answer;
        return std::string(kRequestFailed) + kSheetBusy;
      }
      ++waiting_;
      done_.wait(lock, [&] { return current->answer.has_value(); });
      --waiting_;
      if (current->sheet == sheet) return *current->answer;
    }
    if (answered_ && answered_->sheet == sheet && Clock::now() - answered_->came < keep_) return *answered_->answer;

    auto mine = std::make_shared<Request>();
    mine->sheet = sheet;
    under_way_ = mine;
    lock.unlock();
    SheetAnswer answer;
    try {
      answer = fetch();
    } catch (const std::exception& e) {
      answer = std::string(e.what());
    } catch (...) {
      answer = std::string(kRequestFailed) + kClientFailed;
    }
    lock.lock();
    mine->answer = answer;
    mine->came = Clock::now();
    answered_ = mine;
    under_way_.reset();
    done_.notify_all();
    return answer;
  }

  // Callers waiting for the request under way.
  std::size_t waiting() const {
    std::lock_guard lock(mutex_);
    return waiting_;
  }

 private:
  using Clock = std::chrono::steady_clock;
  struct Request {
    std::string sheet;
    std::optional<SheetAnswer> answer;  // none while under way
    Clock::time_point came;
  };

  const std::chrono::milliseconds keep_;
  const std::size_t max_waiting_;
  mutable std::mutex mutex_;
  std::condition_variable done_;
  std::shared_ptr<Request> under_way_;
  std::shared_ptr<Request> answered_;  // the last one
  std::size_t waiting_ = 0;
};

}  // namespace orv::devices::bullion
