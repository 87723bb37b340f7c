#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace orv::devices::scanner {

// How much of the phone port one caller may take. The numbers live here and nowhere else;
// ServerConfig carries a copy so tests can shorten them.
struct ConnectionLimits {
  std::size_t total = 64;     // open connections, HTTP and WebSocket together; more wait to be taken
  std::size_t per_peer = 8;   // from one IP address (any source port); more are closed unread
};

// Wrong pairing codes: after `max_wrong` within `window` from one IP address, every route
// that checks a code answers that address 429 for `lockout`.
struct GuessLimits {
  std::size_t max_wrong = 10;
  std::chrono::milliseconds window{60'000};
  std::chrono::milliseconds lockout{60'000};
  std::size_t max_peers = 4096;  // addresses remembered at once; stale ones go first
};

// Open connections per IP address. Not thread-safe: the server touches it from its own thread.
class ConnectionCounter {
 public:
  explicit ConnectionCounter(ConnectionLimits limits) : limits_(limits) {}

  // Counts one more connection from `peer`; false, counting nothing, when a cap is reached.
  bool try_open(const std::string& peer);
  // True while the total cap is reached: the server then takes no new connection (they wait in
  // the system's queue) until one ends.
  bool full() const { return total_ >= limits_.total; }
  void close(const std::string& peer);

  std::size_t total() const { return total_; }
  std::size_t from(const std::string& peer) const;

 private:
  ConnectionLimits limits_;
  std::size_t total_ = 0;
  std::map<std::string, std::size_t, std::less<>> per_peer_;
};

// Counts wrong pairing codes per IP address and says who is locked out. Not thread-safe: the
// server touches it from its own thread. Time is passed in so tests need not wait.
class GuessLimiter {
 public:
  using Clock = std::chrono::steady_clock;

  explicit GuessLimiter(GuessLimits limits) : limits_(limits) {}

  // True while `peer` is locked out.
  bool locked(const std::string& peer, Clock::time_point now);
  // One wrong code from `peer`; the one that reaches the limit starts the lock-out.
  void wrong(const std::string& peer, Clock::time_point now);

  std::size_t peers() const { return peers_.size(); }

 private:
  struct Peer {
    std::deque<Clock::time_point> wrong;  // within the window, oldest first, at most max_wrong
    Clock::time_point locked_until{};
    Clock::time_point last_seen{};
  };

  bool stale(const Peer& p, Clock::time_point now) const;
  void forget_old(Peer& p, Clock::time_point now) const;
  void make_room(Clock::time_point now);

  GuessLimits limits_;
  std::map<std::string, Peer, std::less<>> peers_;
};

}  // namespace orv::devices::scanner
