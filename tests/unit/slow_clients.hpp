#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "scanner_sockets.hpp"

// A crowd of clients that open a request and then trickle it, one byte per connection every
// `gap`, as a hostile program on the network or on this computer would: a connection the server
// closes is opened again at the next round. It stops by itself after `longest` at the latest.
namespace orv::test {

class TrickleCrowd {
 public:
  // `count` connections to `port`, the i-th from sources[i % size] (nullptr: 127.0.0.1); each
  // sends `opening` at once, then bytes of `drip` one at a time (round and round).
  TrickleCrowd(std::uint16_t port, std::size_t count, std::vector<const char*> sources, std::string opening,
               std::chrono::milliseconds gap, std::chrono::seconds longest = std::chrono::seconds(60))
      : port_(port), sources_(std::move(sources)), opening_(std::move(opening)), gap_(gap), slots_(count) {
    if (sources_.empty()) sources_.push_back(nullptr);
    thread_ = std::thread([this, longest] { run(std::chrono::steady_clock::now() + longest); });
  }
  ~TrickleCrowd() { stop(); }
  TrickleCrowd(const TrickleCrowd&) = delete;
  TrickleCrowd& operator=(const TrickleCrowd&) = delete;

  void stop() {
    stopping_ = true;
    if (thread_.joinable()) thread_.join();
  }

  // Connections made so far, ended by the server so far, and those that got an answer (any
  // byte back) so far.
  std::size_t opened() const { return opened_; }
  std::size_t cut() const { return cut_; }
  std::size_t answered() const { return answered_; }
  // Rounds done: every open connection got one more byte.
  std::size_t rounds() const { return rounds_; }

 private:
  struct Slot {
    std::unique_ptr<LoopbackSocket> socket;
    std::size_t next = 0;  // of the drip
  };

  void run(std::chrono::steady_clock::time_point until) {
    static const std::string drip = "X-Drip: aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\r\n";
    while (!stopping_ && std::chrono::steady_clock::now() < until) {
      for (std::size_t i = 0; i < slots_.size() && !stopping_; ++i) {
        Slot& slot = slots_[i];
        if (!slot.socket) {
          try {
            slot.socket = std::make_unique<LoopbackSocket>(port_, sources_[i % sources_.size()]);
            slot.socket->send(opening_);
            slot.next = 0;
            ++opened_;
          } catch (const std::exception&) {
            continue;  // no room in the queue now: the next round tries again
          }
          continue;
        }
        const bool sent = slot.socket->send(std::string_view(&drip[slot.next % drip.size()], 1));
        ++slot.next;
        slot.socket->fill(std::chrono::milliseconds(0));
        if (!slot.socket->inbox().empty()) ++answered_;
        if (!sent || slot.socket->closed_by_server() || !slot.socket->inbox().empty()) {
          ++cut_;
          slot.socket.reset();
        }
      }
      ++rounds_;
      std::this_thread::sleep_for(gap_);
    }
    slots_.clear();
  }

  std::uint16_t port_;
  std::vector<const char*> sources_;
  std::string opening_;
  std::chrono::milliseconds gap_;
  std::vector<Slot> slots_;
  std::atomic<bool> stopping_{false};
  std::atomic<std::size_t> opened_{0}, cut_{0}, answered_{0}, rounds_{0};
  std::thread thread_;
};

}  // namespace orv::test
