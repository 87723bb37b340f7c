/*
 * Limits how deeply JSON may nest, both for text and for values already built. Text is read twice:
 * DepthWatch first follows the parser's events and only counts open containers, and the value is
 * built once that pass has succeeded. Built values are walked with a list on the heap instead of
 * recursion, so the check itself cannot exhaust the call stack.
 */
#include "core/json_bounds.hpp"

#include <utility>
#include <vector>

namespace orv {
namespace {

using Json = nlohmann::json;

// Reads without building anything and stops at the first container past the limit.
class DepthWatch : public nlohmann::json_sax<Json> {
 public:
  // The parser stops as soon as a handler returns false, which here happens on a container past
  // the limit or on a syntax error.
  explicit DepthWatch(int max_depth) : max_depth_(max_depth) {}
  bool too_deep() const { return too_deep_; }

  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override { return enter(); }
  bool key(string_t&) override { return true; }
  bool end_object() override { return leave(); }
  bool start_array(std::size_t) override { return enter(); }
  bool end_array() override { return leave(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

 private:
  bool enter() {
    // Counts the container before comparing, so with a limit of 64 the 65th open one stops the
    // reading. Siblings do not add up, because leave() takes each closed one off again.
    if (++depth_ > max_depth_) too_deep_ = true;
    return !too_deep_;
  }
  bool leave() {
    --depth_;
    return true;
  }

  const int max_depth_;
  int depth_ = 0;
  bool too_deep_ = false;
};

}  // namespace

std::optional<Json> parse_bounded_json(std::string_view text, JsonTextProblem* problem, int max_depth) {
  // Stands in when the caller passes no problem, so the code below can set a reason without
  // testing for null.
  JsonTextProblem ignored;
  JsonTextProblem& out = problem ? *problem : ignored;
  DepthWatch watch(max_depth);
  const bool well_formed = Json::sax_parse(text.begin(), text.end(), &watch, nlohmann::json::input_format_t::json,
                                           /*strict=*/true);
  // Must be asked before well_formed, which is false in this case as well. Text that is too deep
  // and broken further on counts as too deep, since the rest is not read.
  if (watch.too_deep()) {
    out = JsonTextProblem::TooDeep;
    return std::nullopt;
  }
  if (!well_formed) {
    out = JsonTextProblem::NotJson;
    return std::nullopt;
  }
  Json value = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
  if (value.is_discarded()) {
    out = JsonTextProblem::NotJson;
    return std::nullopt;
  }
  out = JsonTextProblem::None;
  return value;
}

bool nested_deeper_than(const Json& value, int max_depth) {
  // Each entry pairs a value with the number of containers around it. The pointers stay valid
  // because the value is not changed during the walk.
  std::vector<std::pair<const Json*, int>> todo{{&value, 0}};
  while (!todo.empty()) {
    // A copy, not a reference: pop_back destroys the entry, and emplace_back may move the others.
    const auto [node, depth] = todo.back();
    todo.pop_back();
    if (!node->is_structured()) continue;
    // Counts the container itself, so an empty one is measured too: `[]` is 1 deep and exceeds a
    // limit of 0.
    if (depth + 1 > max_depth) return true;
    for (const auto& child : *node) todo.emplace_back(&child, depth + 1);  // values of objects too
  }
  return false;
}

std::string nesting_too_deep_text(std::string_view command) {
  return "invalid args for command `" + std::string(command) + "`: nesting too deep";
}

}  // namespace orv
