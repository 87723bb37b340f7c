#pragma once

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "devices/scanner/hub.hpp"
#include "devices/scanner/server.hpp"
#include "ipc/events.hpp"
#include "platform/firewall.hpp"
#include "scanner_sockets.hpp"
#include "support.hpp"

namespace orv::test {

using namespace std::chrono_literals;
using Json = nlohmann::json;

// Every event the back end sends to the page, in order.
class EventLog {
 public:
  explicit EventLog(ipc::EventHub& hub) : hub_(hub) {
    id_ = hub_.subscribe([this](const std::string& name, const Json& payload) {
      {
        std::lock_guard lock(mutex_);
        events_.emplace_back(name, payload);
      }
      changed_.notify_all();
    });
  }
  ~EventLog() { hub_.unsubscribe(id_); }
  EventLog(const EventLog&) = delete;
  EventLog& operator=(const EventLog&) = delete;

  // The payload of the `nth` event called `name` (1 is the first), waiting up to `limit`.
  std::optional<Json> wait_for(const std::string& name, std::size_t nth = 1, std::chrono::milliseconds limit = 5s) {
    std::unique_lock lock(mutex_);
    std::optional<Json> found;
    changed_.wait_for(lock, limit, [&] {
      std::size_t seen = 0;
      for (const auto& [n, p] : events_) {
        if (n == name && ++seen == nth) {
          found = p;
          return true;
        }
      }
      return false;
    });
    return found;
  }

  void clear() {
    std::lock_guard lock(mutex_);
    events_.clear();
  }

  std::vector<std::string> names() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (const auto& [n, _] : events_) out.push_back(n);
    return out;
  }

 private:
  ipc::EventHub& hub_;
  int id_ = 0;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::pair<std::string, Json>> events_;
};

// A firewall that answers as told and counts what it was asked.
class FakeFirewallRule : public platform::FirewallRule {
 public:
  bool rule_present = false;
  platform::ProcessOutcome add_outcome{true, 0, "", ""};
  bool add_makes_present = true;
  std::vector<platform::Ports> asked_ports;
  int adds = 0;

  bool present(const platform::Ports& ports) override {
    asked_ports.push_back(ports);
    return rule_present;
  }
  platform::ProcessOutcome add(const platform::Ports& ports) override {
    asked_ports.push_back(ports);
    ++adds;
    if (add_outcome.started && add_outcome.exit_code == 0 && add_makes_present) rule_present = true;
    return add_outcome;
  }
};

// A running application with the scanner hub and its server on 127.0.0.1, any free port.
class ScannerTest : public AppTest {
 protected:
  // The signed-in front end (`signed_in`) is the owner's: a new pairing code needs settings.edit.
  ScannerTest() {
    app->db.with([](db::Connection& c) {
      c.exec("INSERT INTO users (id, employee_id, name, pin_hash, role_id, is_super_admin, is_active, created_at) "
             "VALUES ('usr_signed_in', 'OWNER', 'Owner', '-', 'admin', 1, 1, '2026-01-01T10:00:00')");
    });
  }

  static constexpr const char* kCode = "Ab12Cd34";
  static constexpr const char* kDesktop = "Shop Desk";

  std::shared_ptr<FakeFirewallRule> firewall = std::make_shared<FakeFirewallRule>();
  std::vector<platform::InterfaceAddress> interfaces;
  EventLog events{app->events};
  std::unique_ptr<devices::scanner::ScannerServer> server;
  std::uint16_t port = 0;

  void install_hub() {
    app->scanner = std::make_shared<devices::scanner::ScannerHub>(devices::scanner::ScannerHub::Setup{
        kCode, 0, kDesktop, [this] { return interfaces; }, firewall});
  }

  // Waits are short so that time-outs are quick to reach, and long enough for any answer.
  static devices::scanner::ServerConfig test_config() {
    devices::scanner::ServerConfig config;
    config.address = "127.0.0.1";
    config.port = 0;
    config.scan_wait = 5s;
    config.pair_wait = 5s;
    config.read_timeout = 1s;
    return config;
  }

  void start(devices::scanner::ServerConfig config = test_config()) {
    if (!app->scanner) install_hub();
    config.out = [this](const std::string& line) { record(out_lines_, line); };
    config.err = [this](const std::string& line) { record(err_lines_, line); };
    server = std::make_unique<devices::scanner::ScannerServer>(*app, std::move(config));
    server->start();
    server->wait_until_bound();
    port = app->scanner->port();
  }

  void TearDown() override { server.reset(); }

  std::vector<std::string> out_lines() {
    std::lock_guard lock(lines_mutex_);
    return out_lines_;
  }
  std::vector<std::string> err_lines() {
    std::lock_guard lock(lines_mutex_);
    return err_lines_;
  }

  std::string with_code(const std::string& path) { return path + "?token=" + kCode; }

  // A command called as the signed-in front end calls it: the scanner's commands all need a
  // session, which the dispatcher checks.
  ipc::Result command(const std::string& name, Json args = Json::object()) {
    args["token"] = signed_in();
    return call(name, std::move(args));
  }

 private:
  void record(std::vector<std::string>& lines, const std::string& line) {
    std::lock_guard lock(lines_mutex_);
    lines.push_back(line);
  }
  std::mutex lines_mutex_;
  std::vector<std::string> out_lines_;
  std::vector<std::string> err_lines_;
};

}  // namespace orv::test
