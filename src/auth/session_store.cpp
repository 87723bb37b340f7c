/*
 * Each method does its whole lookup or change inside one locked call on the token map.
 */
#include "auth/session_store.hpp"

namespace orv::auth {

std::optional<std::string> SessionStore::user_for(const std::string& token) {
  return sessions_.with([&](auto& map) -> std::optional<std::string> {
    auto it = map.find(token);
    if (it == map.end()) return std::nullopt;
    // Copied out, so the id stays valid after the lock is released.
    return it->second;
  });
}

void SessionStore::insert(const std::string& token, const std::string& user_id) {
  sessions_.with([&](auto& map) { map.insert_or_assign(token, user_id); });
}

bool SessionStore::remove(const std::string& token) {
  return sessions_.with([&](auto& map) { return map.erase(token) > 0; });
}

std::size_t SessionStore::remove_user(const std::string& user_id) {
  return sessions_.with([&](auto& map) {
    // The map is keyed by token, so finding a user's sessions means scanning every entry.
    return std::erase_if(map, [&](const auto& entry) { return entry.second == user_id; });
  });
}

}  // namespace orv::auth
