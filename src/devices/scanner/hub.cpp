/*
 * Passes answers and messages between threads. A waiting connection registers a handoff under an
 * id, respond or approve takes it out and delivers into it, and the remove methods withdraw an
 * entry that is no longer waited for. Messages to phones go through the sink that attach_phones
 * installs, and are dropped while there is none. No method here holds two of the hub's locks at
 * once, but the sink and the code-changed callback run under sink_mutex_, so they must not call a
 * method that takes it.
 */
#include "devices/scanner/hub.hpp"

#include <sodium.h>

#include "devices/scanner/answers.hpp"
#include "devices/scanner/pairing_hosts.hpp"

namespace orv::devices::scanner {
namespace {

// Compares the stored pointer as well as the id: if request B has taken over the id of request A,
// A's late clean-up finds B's handoff and leaves it in place.
template <class Map, class Value>
void erase_if_same(Map& map, const std::string& id, const Value& value) {
  if (auto it = map.find(id); it != map.end() && it->second == value) map.erase(it);
}

template <class Map>
typename Map::mapped_type take(Map& map, const std::string& id) {
  auto it = map.find(id);
  if (it == map.end()) return nullptr;
  auto value = std::move(it->second);
  map.erase(it);
  return value;
}

const char* state_name(ServerStatus::State state) {
  switch (state) {
    case ServerStatus::State::Starting: return "starting";
    case ServerStatus::State::Listening: return "listening";
    case ServerStatus::State::Error: return "error";
  }
  return "starting";
}

}  // namespace

Json ServerStatus::to_json() const {
  Json out{{"state", state_name(state)}};
  if (state == State::Error) out["message"] = message;
  return out;
}

Json TlsStatus::to_json() const {
  Json out{{"state", state_name(state)}, {"port", port}, {"fingerprint", fingerprint}};
  if (state == ServerStatus::State::Error) out["message"] = message;
  return out;
}

ScannerHub::ScannerHub(Setup setup)
    : code_(std::move(setup.pairing_code)),
      name_(std::move(setup.desktop_name)),
      interfaces_(std::move(setup.interfaces)),
      firewall_(std::move(setup.firewall)),
      port_(setup.port),
      context_(nullptr) {}

std::string ScannerHub::pairing_code() const {
  std::lock_guard lock(code_mutex_);
  return code_;
}

bool ScannerHub::code_matches(std::string_view presented) const {
  std::lock_guard lock(code_mutex_);
  // An empty code in force matches nothing, not even an empty guess. The sizes must be equal
  // before sodium_memcmp, which reads code_.size() bytes from both sides.
  return !code_.empty() && presented.size() == code_.size() &&
         sodium_memcmp(presented.data(), code_.data(), code_.size()) == 0;
}

void ScannerHub::set_pairing_code(std::string code) {
  {
    // This lock is released before the callback runs, so the callback can read the new code
    // without a deadlock.
    std::lock_guard lock(code_mutex_);
    code_ = std::move(code);
  }
  // After the change, so that whoever is told sees the new code already.
  std::lock_guard lock(sink_mutex_);
  if (code_changed_) code_changed_();
}

std::vector<std::string> ScannerHub::pairing_hosts() const {
  return interfaces_ ? scanner::pairing_hosts(interfaces_()) : std::vector<std::string>{};
}

ServerStatus ScannerHub::status() {
  return status_.with([](ServerStatus& s) { return s; });
}

void ScannerHub::set_status(ServerStatus status) {
  status_.with([&](ServerStatus& s) { s = std::move(status); });
}

TlsStatus ScannerHub::tls_status() {
  return tls_status_.with([](TlsStatus& s) { return s; });
}

void ScannerHub::set_tls_status(TlsStatus status) {
  tls_status_.with([&](TlsStatus& s) { s = std::move(status); });
}

std::vector<std::uint16_t> ScannerHub::phone_ports() {
  std::vector<std::uint16_t> ports{port()};
  const TlsStatus tls = tls_status();
  // With the plain port at 8080 and the secure one listening on 8443 this gives {8080, 8443}; in
  // any other state only 8080.
  if (tls.state == ServerStatus::State::Listening && tls.port != 0 && tls.port != ports.front()) ports.push_back(tls.port);
  return ports;
}

Json ScannerHub::context() {
  return context_.with([](Json& c) { return c; });
}

void ScannerHub::publish_context(Json context) {
  // The text is built first because the next statement moves context away.
  std::string text = answers::text(Json{{"event", "CONTEXT"}, {"context", context}});
  context_.with([&](Json& c) { c = std::move(context); });
  send_to_phones(std::move(text));
}

void ScannerHub::broadcast(const Json& message) { send_to_phones(answers::text(message)); }

void ScannerHub::attach_phones(PhoneSink sink, CodeChanged code_changed) {
  std::lock_guard lock(sink_mutex_);
  sink_ = std::move(sink);
  code_changed_ = std::move(code_changed);
}

// Waits for a sink or callback call in progress; once this returns, neither is called again until
// the next attach_phones.
void ScannerHub::detach_phones() {
  std::lock_guard lock(sink_mutex_);
  sink_ = nullptr;
  code_changed_ = nullptr;
}

void ScannerHub::send_to_phones(std::string text) {
  std::lock_guard lock(sink_mutex_);
  if (sink_) sink_(std::move(text));
}

void ScannerHub::add_scan(const std::string& id, std::shared_ptr<ScanHandoff> handoff) {
  scans_.with([&](auto& map) { map[id] = std::move(handoff); });
}

void ScannerHub::remove_scan(const std::string& id, const std::shared_ptr<ScanHandoff>& handoff) {
  scans_.with([&](auto& map) { erase_if_same(map, id, handoff); });
}

bool ScannerHub::respond(const std::string& id, Json result) {
  // Taking the entry out under the lock lets only one answer per registration through. Delivery
  // follows after the lock is released, since it runs the handoff's wake function.
  auto handoff = scans_.with([&](auto& map) { return take(map, id); });
  return handoff && handoff->deliver(std::move(result));
}

bool ScannerHub::add_pairing(const std::string& id, std::shared_ptr<PairHandoff> handoff) {
  return pairings_.with([&](auto& map) {
    // Checked under the same lock as the insertion, so two threads cannot both take the last
    // place. At the cap even an id already waiting is refused.
    if (map.size() >= kMaxPendingPairings) return false;
    map[id] = std::move(handoff);
    return true;
  });
}

void ScannerHub::remove_pairing(const std::string& id, const std::shared_ptr<PairHandoff>& handoff) {
  pairings_.with([&](auto& map) { erase_if_same(map, id, handoff); });
}

bool ScannerHub::approve(const std::string& id, bool allow) {
  auto handoff = pairings_.with([&](auto& map) { return take(map, id); });
  // The result says whether the decision reached a waiting connection, not what it was: a
  // delivered denial also returns true.
  return handoff && handoff->deliver(allow);
}

}  // namespace orv::devices::scanner
