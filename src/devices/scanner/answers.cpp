#include "devices/scanner/answers.hpp"

#include "devices/scanner/messages.hpp"
#include "devices/scanner/text.hpp"

namespace orv::devices::scanner::answers {
namespace {

Json refusal(const char* code, const char* message) { return {{"ok", false}, {"code", code}, {"message", message}}; }

}  // namespace

Json status(std::uint16_t port, const std::string& desktop_name, bool token_ok) {
  return {{"app", "orvenil"}, {"status", "ok"}, {"port", port}, {"name", desktop_name}, {"token_ok", token_ok}};
}

Json not_found() { return {{"status", "not_found"}}; }
Json invalid_payload() { return {{"ok", false}, {"code", "invalid_payload"}}; }
Json unauthorized() { return refusal("unauthorized", msg::kCodeMismatch); }
Json websocket_unauthorized() { return {{"status", "unauthorized"}, {"message", msg::kCodeMismatch}}; }
Json too_many_guesses() { return refusal("too_many_attempts", msg::kTooManyGuesses); }

Json scan_not_delivered() { return refusal("desktop_error", msg::kScanNotDelivered); }
Json scan_timeout() { return refusal("timeout", msg::kScanTimeout); }
Json too_many_waiting() { return refusal("too_many_waiting", msg::kTooManyWaiting); }

Json pair_busy() { return refusal("busy", msg::kPairBusy); }
Json pair_not_delivered() { return refusal("desktop_error", msg::kPairNotDelivered); }
Json pair_approved(const std::string& code, const std::string& desktop_name) {
  return {{"ok", true}, {"code", "approved"}, {"token", code}, {"name", desktop_name}};
}
Json pair_denied() { return refusal("denied", msg::kPairDenied); }
Json pair_timeout() { return refusal("timeout", msg::kPairTimeout); }

std::optional<PairingAsk> read_pairing_ask(const Json& body) {
  if (!body.is_object()) return std::nullopt;
  const auto id = body.find("deviceId");
  if (id == body.end() || !id->is_string()) return std::nullopt;
  PairingAsk ask{clean_text(id->get<std::string>(), 64), {}};
  if (ask.device_id.empty()) return std::nullopt;
  if (const auto name = body.find("deviceName"); name != body.end() && name->is_string()) {
    ask.device_name = clean_text(name->get<std::string>(), 40);
  }
  if (ask.device_name.empty()) ask.device_name = msg::kDefaultPhoneName;
  return ask;
}

Json hello(const Json& context) { return {{"event", "HELLO"}, {"app", "orvenil"}, {"context", context}}; }
Json pong() { return {{"event", "PONG"}}; }
Json response(const std::string& id, const Json& result) {
  return {{"event", "RESPONSE"}, {"id", id}, {"result", result}};
}

std::string text(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

}  // namespace orv::devices::scanner::answers
