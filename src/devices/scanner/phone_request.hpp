#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace orv::devices::scanner {

using Json = nlohmann::json;
using IdMaker = std::function<std::string()>;

// Deeper nesting than this is refused: no phone sends it, and printing such a value would
// recurse that deep.
inline constexpr int kMaxJsonDepth = 64;

// Text from a phone (UTF-8, blanks around it allowed) read as JSON; nothing when it is not
// JSON or is nested too deep.
std::optional<Json> parse_phone_json(std::string_view text);

// What a phone's message asks the desktop to do, as {"id", "action", "data"}; nothing when
// the message is not a request. `make_id` gives ids to requests that bring none.
std::optional<Json> normalize_request(const Json& message, const IdMaker& make_id);

}  // namespace orv::devices::scanner
