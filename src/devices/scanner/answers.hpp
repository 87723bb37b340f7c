#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace orv::devices::scanner::answers {

using Json = nlohmann::json;

// HTTP status lines.
inline constexpr const char* kOk = "200 OK";
inline constexpr const char* kNoContent = "204 No Content";
inline constexpr const char* kBadRequest = "400 Bad Request";
inline constexpr const char* kUnauthorized = "401 Unauthorized";
inline constexpr const char* kNotFound = "404 Not Found";
inline constexpr const char* kTooManyRequests = "429 Too Many Requests";

Json status(std::uint16_t port, const std::string& desktop_name, bool token_ok);
Json not_found();
Json invalid_payload();
Json unauthorized();            // an HTTP request with the wrong code
Json websocket_unauthorized();  // a WebSocket handshake with the wrong code
Json too_many_guesses();        // any route that checks a code, while the caller is locked out

Json scan_not_delivered();
Json scan_timeout();
Json too_many_waiting();  // a phone's request beyond what may wait for the desktop at once

Json pair_busy();
Json pair_not_delivered();
Json pair_approved(const std::string& code, const std::string& desktop_name);
Json pair_denied();
Json pair_timeout();

// What a phone asks for when it wants to pair, cleaned; nothing without a usable deviceId.
struct PairingAsk {
  std::string device_id;
  std::string device_name;
};
std::optional<PairingAsk> read_pairing_ask(const Json& body);

// Messages to a WebSocket phone.
Json hello(const Json& context);
Json pong();
Json response(const std::string& id, const Json& result);

std::string text(const Json& value);  // compact JSON text, bad UTF-8 replaced

}  // namespace orv::devices::scanner::answers
