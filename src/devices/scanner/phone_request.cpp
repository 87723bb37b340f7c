/*
 * Reads a phone's text as JSON and brings the accepted message shapes into one request form. A
 * bare object with a barcode and a SCAN_BARCODE event both become a "scan" action, while REQUEST
 * names its own action. Other messages give nothing.
 */
#include "devices/scanner/phone_request.hpp"

#include "core/json_bounds.hpp"
#include "devices/scanner/text.hpp"

namespace orv::devices::scanner {

std::optional<Json> parse_phone_json(std::string_view text) {
  return parse_bounded_json(trim_blanks(valid_utf8(text)));
}

std::optional<Json> normalize_request(const Json& message, const IdMaker& make_id) {
  if (!message.is_object()) return std::nullopt;
  const auto event = message.find("event");
  if (event == message.end()) {
    if (!message.contains("barcode")) return std::nullopt;
    // Without an event the whole message becomes the data, so fields beside the barcode are kept.
    return Json{{"id", make_id()}, {"action", "scan"}, {"data", message}};
  }
  if (*event == "SCAN_BARCODE") {
    const auto data = message.find("data");
    if (data == message.end()) return std::nullopt;
    return Json{{"id", make_id()}, {"action", "scan"}, {"data", *data}};
  }
  if (*event == "REQUEST") {
    const auto action = message.find("action");
    if (action == message.end() || !action->is_string()) return std::nullopt;
    const auto id = message.find("id");
    const auto data = message.find("data");
    // An id that is not a string is replaced, not refused; absent data becomes null.
    return Json{{"id", id != message.end() && id->is_string() ? id->get<std::string>() : make_id()},
                {"action", *action},
                {"data", data != message.end() ? *data : Json()}};
  }
  return std::nullopt;
}

}  // namespace orv::devices::scanner
