#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <string>

#include <nlohmann/json.hpp>

namespace orv::ipc {

// Back-end events on their way to the page. Transports subscribe; features emit from any thread.
class EventHub {
 public:
  using Listener = std::function<void(const std::string& event, const nlohmann::json& payload)>;

  int subscribe(Listener listener);
  void unsubscribe(int id);
  void emit(const std::string& event, const nlohmann::json& payload) const;

 private:
  mutable std::mutex mutex_;
  int next_id_ = 1;
  std::map<int, Listener> listeners_;
};

}  // namespace orv::ipc
