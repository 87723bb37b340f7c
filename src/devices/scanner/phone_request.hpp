#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace orv::devices::scanner {

using Json = nlohmann::json;
using IdMaker = std::function<std::string()>;

// Text from a phone (UTF-8, blanks around it allowed) read as JSON; nothing when it is not
// JSON or nests deeper than orv::kMaxJsonDepth (the one limit for all outside JSON, see
// core/json_bounds.hpp).
std::optional<Json> parse_phone_json(std::string_view text);

// What a phone's message asks the desktop to do, as {"id", "action", "data"}; nothing when
// the message is not a request. `make_id` gives ids to requests that bring none.
std::optional<Json> normalize_request(const Json& message, const IdMaker& make_id);

}  // namespace orv::devices::scanner
