#include "ipc/events.hpp"

#include <vector>

namespace orv::ipc {

int EventHub::subscribe(Listener listener) {
  std::lock_guard lock(mutex_);
  const int id = next_id_++;
  listeners_.emplace(id, std::move(listener));
  return id;
}

void EventHub::unsubscribe(int id) {
  std::lock_guard lock(mutex_);
  listeners_.erase(id);
}

void EventHub::emit(const std::string& event, const nlohmann::json& payload) const {
  std::vector<Listener> targets;
  {
    std::lock_guard lock(mutex_);
    for (const auto& [_, l] : listeners_) targets.push_back(l);
  }
  // Called outside the lock, so a listener may subscribe or unsubscribe.
  for (const auto& l : targets) l(event, payload);
}

}  // namespace orv::ipc
