#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/guarded.hpp"
#include "devices/scanner/handoff.hpp"
#include "platform/network_interfaces.hpp"

namespace orv::platform {
class FirewallRule;
}

namespace orv::devices::scanner {

using Json = nlohmann::json;

struct ServerStatus {
  enum class State { Starting, Listening, Error };
  State state = State::Starting;
  std::string message;  // with Error only

  Json to_json() const;
};

// The secure (TLS) port that serves the same routes, for the phone page's camera.
struct TlsStatus {
  ServerStatus::State state = ServerStatus::State::Starting;
  std::uint16_t port = 0;   // once bound
  std::string fingerprint;  // SHA-256 of the certificate, "AB:CD:…"; empty until known
  std::string message;      // with Error only

  Json to_json() const;
};

using ScanHandoff = Handoff<Json>;  // the front end's answer to one request
using PairHandoff = Handoff<bool>;  // allow or deny

// What the scanner server and the commands share: the pairing code, the published context,
// the requests waiting for the desktop, the server's status. Each of them has its own lock,
// held only to read, put or take one entry. Free of any network library.
class ScannerHub {
 public:
  static constexpr std::size_t kMaxPendingPairings = 3;

  using InterfaceLister = std::function<std::vector<platform::InterfaceAddress>()>;
  // Sends one text message to every connected phone; installed by the running server.
  using PhoneSink = std::function<void(std::string text)>;
  // Told after the pairing code changed; installed by the running server. May run on any thread.
  using CodeChanged = std::function<void()>;

  struct Setup {
    std::string pairing_code;
    std::uint16_t port = 8080;
    std::string desktop_name;
    InterfaceLister interfaces;
    std::shared_ptr<platform::FirewallRule> firewall;
  };

  explicit ScannerHub(Setup setup);

  // The code in force now (a copy: a new one may replace it at any time).
  std::string pairing_code() const;
  // Compares with the code in force, in constant time.
  bool code_matches(std::string_view presented) const;
  // Puts `code` in force at once; the running server then lets go of every phone that paired
  // with an earlier code.
  void set_pairing_code(std::string code);
  const std::string& desktop_name() const { return name_; }
  std::vector<std::string> pairing_hosts() const;
  const std::shared_ptr<platform::FirewallRule>& firewall() const { return firewall_; }

  std::uint16_t port() const { return port_.load(); }
  void set_port(std::uint16_t port) { port_.store(port); }
  ServerStatus status();
  void set_status(ServerStatus status);
  TlsStatus tls_status();
  void set_tls_status(TlsStatus status);
  // The ports phones reach the server on: the plain one, and the secure one while it listens.
  std::vector<std::uint16_t> phone_ports();

  // The scanner context and what goes out to connected phones.
  Json context();
  void publish_context(Json context);
  void broadcast(const Json& message);
  void attach_phones(PhoneSink sink, CodeChanged code_changed = nullptr);
  void detach_phones();

  // Requests waiting for the front end's answer. A second request under an id that is still
  // waiting takes the id over; the first then runs into its time-out.
  void add_scan(const std::string& id, std::shared_ptr<ScanHandoff> handoff);
  // Removes the entry only while it is still `handoff`'s.
  void remove_scan(const std::string& id, const std::shared_ptr<ScanHandoff>& handoff);
  bool respond(const std::string& id, Json result);

  // False, adding nothing, when kMaxPendingPairings are already waiting.
  bool add_pairing(const std::string& id, std::shared_ptr<PairHandoff> handoff);
  void remove_pairing(const std::string& id, const std::shared_ptr<PairHandoff>& handoff);
  bool approve(const std::string& id, bool allow);

 private:
  void send_to_phones(std::string text);

  mutable std::mutex code_mutex_;
  std::string code_;
  const std::string name_;
  const InterfaceLister interfaces_;
  const std::shared_ptr<platform::FirewallRule> firewall_;
  std::atomic<std::uint16_t> port_;
  Guarded<ServerStatus> status_;
  Guarded<TlsStatus> tls_status_;
  Guarded<Json> context_;
  Guarded<std::map<std::string, std::shared_ptr<ScanHandoff>>> scans_;
  Guarded<std::map<std::string, std::shared_ptr<PairHandoff>>> pairings_;
  std::mutex sink_mutex_;
  PhoneSink sink_;
  CodeChanged code_changed_;
};

}  // namespace orv::devices::scanner
