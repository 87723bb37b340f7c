#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace orv::devices::scanner {

// How much of a port one caller may take. The numbers live here and nowhere else;
// ServerConfig carries a copy so tests can shorten them.
struct ConnectionLimits {
  // Open connections, HTTP and WebSocket together. An idle connection costs the server a few
  // KiB (tools/bench/idle_connections.mjs measures it); the cap keeps the phone port and the
  // browser bridge together well inside the usual 1024 descriptors of a desktop session.
  std::size_t total = 256;
  std::size_t per_peer = 8;  // from one IP address (any source port); more are closed unread
  // At the total cap, a connection that has waited this long for its request is closed to
  // make room for a new one. A phone sends its request as soon as it connects, so a burst of
  // phones is not cut; one that sends nothing or trickles is past it long before its deadline.
  std::chrono::milliseconds make_room_after{500};
};

// The open connections of one server, and which of them are still sending their request.
// At the total cap a new connection takes the place of the one that has waited longest for
// its request (once that is `make_room_after`), so clients that send nothing or trickle a byte
// now and then cannot keep a real one out, while a connection being served is never cut.
// Shared by the phone port and the browser bridge. Not thread-safe: the server touches it from
// its own thread. Time is passed in so tests need not wait.
class ConnectionRoster {
 public:
  using Id = std::uint64_t;
  using Clock = std::chrono::steady_clock;
  // Ends a connection that must make room; runs on the server's thread.
  using Close = std::function<void()>;

  explicit ConnectionRoster(ConnectionLimits limits) : limits_(limits) {}

  // True while a new connection would find a place (its address under its own cap).
  bool has_room(Clock::time_point now = Clock::now()) const;
  // Counts a connection from `peer`, waiting for its request. At the total cap the one that
  // has waited longest is closed and uncounted first. Nothing, counting nothing, when `peer`
  // is at its cap or there is no room.
  std::optional<Id> admit(const std::string& peer, Close close, Clock::time_point now = Clock::now());
  // Its request came whole: it is no longer closed to make room.
  void serving(Id id);
  // Waiting for a request again (a kept-alive connection), behind every other waiting one.
  void waiting(Id id, Clock::time_point now = Clock::now());
  // It ended; nothing for one already closed to make room.
  void close(Id id);

  std::size_t total() const { return open_.size(); }
  std::size_t waiting_now() const { return waiting_.size(); }
  std::size_t from(const std::string& peer) const;

 private:
  struct Entry {
    std::string peer;
    Close close;
    std::optional<std::uint64_t> turn;  // while waiting: its place in the line
  };
  struct Waiting {
    Id id;
    Clock::time_point since;
  };

  void forget(std::map<Id, Entry>::iterator it);

  ConnectionLimits limits_;
  std::uint64_t next_ = 1;  // ids and turns alike: later is larger
  std::map<Id, Entry> open_;
  std::map<std::uint64_t, Waiting> waiting_;  // by turn: the longest waiting first
  std::map<std::string, std::size_t, std::less<>> per_peer_;
};

// A connection's place in a roster, given back when it goes, also when its coroutine is
// destroyed with the server (hence the shared roster).
class RosterSeat {
 public:
  RosterSeat(std::shared_ptr<ConnectionRoster> roster, ConnectionRoster::Id id)
      : roster_(std::move(roster)), id_(id) {}
  RosterSeat(RosterSeat&& other) noexcept : roster_(std::move(other.roster_)), id_(other.id_) {}
  RosterSeat(const RosterSeat&) = delete;
  RosterSeat& operator=(const RosterSeat&) = delete;
  RosterSeat& operator=(RosterSeat&&) = delete;
  ~RosterSeat() {
    if (roster_) roster_->close(id_);
  }

  void serving() { roster_->serving(id_); }
  void waiting() { roster_->waiting(id_); }

 private:
  std::shared_ptr<ConnectionRoster> roster_;
  ConnectionRoster::Id id_;
};

// Wrong pairing codes: after `max_wrong` within `window` from one IP address, every route
// that checks a code answers that address 429 for `lockout`.
struct GuessLimits {
  std::size_t max_wrong = 10;
  std::chrono::milliseconds window{60'000};
  std::chrono::milliseconds lockout{60'000};
  std::size_t max_peers = 4096;  // addresses remembered at once; stale ones go first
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
