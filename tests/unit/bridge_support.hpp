#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "scanner_sockets.hpp"
#include "shell/web/bridge.hpp"
#include "support.hpp"

// A browser bridge running in this process on a thread of its own, on a fresh data folder,
// and plain sockets to talk to it.
namespace orv::test {

inline const std::string kBridgeSecret = std::string(32, 'a') + std::string(32, 'b');

class BridgeTest : public AppTest {
 protected:
  void start(shell::web::BridgeLimits limits = {}) {
    limits.stop_on_signals = false;
    bridge_ = std::make_unique<shell::web::WebBridge>(dispatcher, *app, kBridgeSecret, limits);
    port = bridge_->listen(0);
    runner_ = std::thread([this] { bridge_->run(); });
  }

  void TearDown() override {
    if (bridge_) {
      bridge_->stop();
      runner_.join();
      bridge_.reset();
    }
  }

  shell::web::WebBridge& bridge() { return *bridge_; }

  std::string host() const { return "127.0.0.1:" + std::to_string(port); }

  // A request as the page sends it: our Host and the key.
  std::string keyed_post(const std::string& target, const std::string& body, const std::string& extra = {}) const {
    return "POST " + target + " HTTP/1.1\r\nHost: " + host() + "\r\nX-Orvenil-Key: " + kBridgeSecret +
           "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n" + extra + "\r\n" + body;
  }

  HttpReply exchange(const std::string& request, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    LoopbackSocket s(port);
    s.send(request);
    return parse_reply(s.read_to_close(limit));
  }

  HttpReply greet(const std::string& name = "Asha") {
    return exchange(keyed_post("/ipc/greet", Json{{"name", name}}.dump()));
  }

  std::uint16_t port = 0;

 private:
  std::unique_ptr<shell::web::WebBridge> bridge_;
  std::thread runner_;
};

}  // namespace orv::test
