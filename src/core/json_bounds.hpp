#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace orv {

// Deeper nesting than this is refused wherever outside text becomes JSON: no caller sends it,
// and copying or printing such a value would recurse that deep.
inline constexpr int kMaxJsonDepth = 64;

enum class JsonTextProblem { None, NotJson, TooDeep };

// `text` read as JSON, or nothing with the reason in `problem`. Nesting is counted while
// reading, so a value deeper than `max_depth` is refused before it is built.
std::optional<nlohmann::json> parse_bounded_json(std::string_view text, JsonTextProblem* problem = nullptr,
                                                 int max_depth = kMaxJsonDepth);

// True when `value` holds containers nested more than `max_depth` deep (a scalar is 0 deep,
// `[]` 1, `[[]]` 2). Walks without recursion.
bool nested_deeper_than(const nlohmann::json& value, int max_depth = kMaxJsonDepth);

// The answer to a call whose arguments nest too deep.
std::string nesting_too_deep_text(std::string_view command);

}  // namespace orv
