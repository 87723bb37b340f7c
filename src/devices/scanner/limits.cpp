#include "devices/scanner/limits.hpp"

#include <algorithm>

namespace orv::devices::scanner {

bool ConnectionCounter::try_open(const std::string& peer) {
  if (total_ >= limits_.total) return false;
  auto it = per_peer_.find(peer);
  const std::size_t open = it == per_peer_.end() ? 0 : it->second;
  if (open >= limits_.per_peer) return false;
  if (it == per_peer_.end()) {
    per_peer_.emplace(peer, 1);
  } else {
    ++it->second;
  }
  ++total_;
  return true;
}

void ConnectionCounter::close(const std::string& peer) {
  auto it = per_peer_.find(peer);
  if (it == per_peer_.end()) return;
  if (--it->second == 0) per_peer_.erase(it);
  --total_;
}

std::size_t ConnectionCounter::from(const std::string& peer) const {
  auto it = per_peer_.find(peer);
  return it == per_peer_.end() ? 0 : it->second;
}

bool GuessLimiter::stale(const Peer& p, Clock::time_point now) const {
  return now >= p.locked_until && (p.wrong.empty() || now - p.wrong.back() >= limits_.window);
}

void GuessLimiter::forget_old(Peer& p, Clock::time_point now) const {
  while (!p.wrong.empty() && now - p.wrong.front() >= limits_.window) p.wrong.pop_front();
}

bool GuessLimiter::locked(const std::string& peer, Clock::time_point now) {
  auto it = peers_.find(peer);
  if (it == peers_.end()) return false;
  if (now < it->second.locked_until) return true;
  if (stale(it->second, now)) peers_.erase(it);
  return false;
}

void GuessLimiter::wrong(const std::string& peer, Clock::time_point now) {
  auto it = peers_.find(peer);
  if (it == peers_.end()) {
    make_room(now);
    if (peers_.size() >= limits_.max_peers) return;
    it = peers_.emplace(peer, Peer{}).first;
  }
  Peer& p = it->second;
  if (now < p.locked_until) return;  // already locked out: nothing is checked meanwhile
  forget_old(p, now);
  p.wrong.push_back(now);
  p.last_seen = now;
  if (p.wrong.size() >= limits_.max_wrong) {
    p.locked_until = now + limits_.lockout;
    p.wrong.clear();
  }
}

// Called before a new address is remembered: stale entries go; when the table is still full,
// the entry heard from longest ago goes, one that is not locked out before one that is.
void GuessLimiter::make_room(Clock::time_point now) {
  if (peers_.size() < limits_.max_peers) return;
  std::erase_if(peers_, [&](const auto& entry) { return stale(entry.second, now); });
  if (peers_.size() < limits_.max_peers || peers_.empty()) return;
  auto victim = std::min_element(peers_.begin(), peers_.end(), [&](const auto& a, const auto& b) {
    const bool a_locked = now < a.second.locked_until, b_locked = now < b.second.locked_until;
    if (a_locked != b_locked) return !a_locked;
    return a_locked ? a.second.locked_until < b.second.locked_until : a.second.last_seen < b.second.last_seen;
  });
  peers_.erase(victim);
}

}  // namespace orv::devices::scanner
