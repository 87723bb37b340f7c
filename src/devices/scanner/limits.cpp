/*
 * Tracks a server's open connections and the wrong codes per address. A connection enters through
 * admit, moves between serving and waiting, and leaves through forget, which updates open_,
 * waiting_ and per_peer_ together so the three agree. For guesses, locked is the question to ask
 * before checking a code, and wrong records a mismatch. Both classes rely on the times passed in
 * not running backwards.
 */
#include "devices/scanner/limits.hpp"

#include <algorithm>

namespace orv::devices::scanner {

bool ConnectionRoster::has_room(Clock::time_point now) const {
  // The first entry has the smallest turn and so the longest wait. With the default limits, 256
  // open and a first wait of 499 ms mean no room; at 500 ms there is room.
  return open_.size() < limits_.total ||
         (!waiting_.empty() && now - waiting_.begin()->second.since >= limits_.make_room_after);
}

std::optional<ConnectionRoster::Id> ConnectionRoster::admit(const std::string& peer, Close close, Clock::time_point now) {
  // The address cap is tested before anything is closed, so a peer at its cap cannot push out
  // another connection. has_room also ensures that waiting_ is not empty below when the total is
  // reached.
  if (from(peer) >= limits_.per_peer || !has_room(now)) return std::nullopt;
  if (open_.size() >= limits_.total) {
    const auto longest = open_.find(waiting_.begin()->second.id);
    // Moved out first, because forget destroys the entry that holds it.
    Close ending = std::move(longest->second.close);
    forget(longest);  // uncounted first: whatever its close does, the place is free
    if (ending) ending();
  }
  const Id id = next_++;
  open_.emplace(id, Entry{peer, std::move(close), id});
  waiting_.emplace(id, Waiting{id, now});
  ++per_peer_[peer];
  return id;
}

void ConnectionRoster::serving(Id id) {
  auto it = open_.find(id);
  if (it == open_.end() || !it->second.turn) return;
  waiting_.erase(*it->second.turn);
  it->second.turn.reset();
}

void ConnectionRoster::waiting(Id id, Clock::time_point now) {
  auto it = open_.find(id);
  if (it == open_.end()) return;
  if (it->second.turn) waiting_.erase(*it->second.turn);
  // A fresh turn puts it at the back: if 1 and 2 wait and 1 is served, then waits again, it gets
  // turn 3 and 2 is now first.
  it->second.turn = next_++;
  waiting_.emplace(*it->second.turn, Waiting{id, now});
}

void ConnectionRoster::close(Id id) {
  auto it = open_.find(id);
  if (it != open_.end()) forget(it);
}

void ConnectionRoster::forget(std::map<Id, Entry>::iterator it) {
  if (it->second.turn) waiting_.erase(*it->second.turn);
  auto peer = per_peer_.find(it->second.peer);
  // Dropping zero counts keeps only addresses with an open connection in the map.
  if (peer != per_peer_.end() && --peer->second == 0) per_peer_.erase(peer);
  open_.erase(it);
}

std::size_t ConnectionRoster::from(const std::string& peer) const {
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
    // Only possible when max_peers is 0; otherwise make_room has freed a place.
    if (peers_.size() >= limits_.max_peers) return;
    it = peers_.emplace(peer, Peer{}).first;
  }
  Peer& p = it->second;
  if (now < p.locked_until) return;  // already locked out: nothing is checked meanwhile
  forget_old(p, now);
  p.wrong.push_back(now);
  p.last_seen = now;
  // With the defaults, nine wrong codes at 0 s and a tenth at 59 s lock the address until 119 s. A
  // tenth at 60 s finds the nine expired and counts as the first. Clearing the list makes the
  // count start afresh after the lock-out.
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
