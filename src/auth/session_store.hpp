#pragma once

#include <optional>
#include <string>
#include <unordered_map>

#include "core/guarded.hpp"

namespace orv::auth {

// Signed-in sessions: token → user id. Lives only as long as the process.
// Every method throws CommandError(kPoisonedLock) once the lock is poisoned.
// Never held together with the database lock.
class SessionStore {
 public:
  std::optional<std::string> user_for(const std::string& token);
  void insert(const std::string& token, const std::string& user_id);
  bool remove(const std::string& token);
  // Ends every session of `user_id`; answers how many there were.
  std::size_t remove_user(const std::string& user_id);

  // Direct access for code that must read and change the map under one lock.
  template <class F>
  decltype(auto) with(F&& f) {
    return sessions_.with(std::forward<F>(f));
  }

 private:
  Guarded<std::unordered_map<std::string, std::string>> sessions_;
};

}  // namespace orv::auth
