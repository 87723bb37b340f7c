/*
 * Gives the bill code forgiving readers for JSON and text, where a wrong type or unreadable input
 * becomes a fallback or an empty result instead of an exception.
 */
#include "bills/fields.hpp"

#include <sqlite3.h>

#include "core/json_bounds.hpp"

namespace orv::bills {

std::string text_field(const Json& object, const std::string& key, std::string_view fallback) {
  if (object.is_object()) {
    const auto it = object.find(key);
    if (it != object.end() && it->is_string()) return it->get<std::string>();
  }
  return std::string(fallback);
}

double number_field(const Json& object, const std::string& key, double fallback) {
  if (object.is_object()) {
    const auto it = object.find(key);
    if (it != object.end() && it->is_number()) return it->get<double>();
  }
  return fallback;
}

bool is_blank(std::string_view text) {
  for (const char c : text) {
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\f' && c != '\v') return false;
  }
  return true;
}

std::string trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\n\r\f\v");
  if (first == std::string_view::npos) return {};
  // For "  ab " the first kept position is 2 and the last is 3, so the length is 3 - 2 + 1 = 2.
  return std::string(text.substr(first, text.find_last_not_of(" \t\n\r\f\v") - first + 1));
}

std::optional<std::string> unless_blank(std::optional<std::string> text) {
  if (text && is_blank(*text)) return std::nullopt;
  return text;
}

std::string dump_json(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

Json parse_json(std::string_view text) {
  auto value = parse_bounded_json(text);
  // A discarded value is neither an object nor an array, so callers can test the type they need
  // without a separate error check.
  return value ? std::move(*value) : Json(Json::value_t::discarded);
}

// SQLite turns autocommit off at BEGIN and on again at COMMIT or ROLLBACK, including a rollback it
// performs itself.
bool in_transaction(db::Connection& conn) { return sqlite3_get_autocommit(conn.handle()) == 0; }

}  // namespace orv::bills
