#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace orv::ipc {

using Json = nlohmann::json;

// A value already written as JSON text, for answers too large to build as a document first
// (db_query's rows). The text stays in the pieces it was written in (blocks of about a MiB,
// the first starting with the success envelope the transports send), so that handing a large
// answer on copies none of it: the browser bridge sends the pieces one after the other.
class RawJson {
 public:
  static constexpr std::string_view kHead = R"({"ok":true,"value":)";

  RawJson() { blocks_.emplace_back(kHead); }

  // The writer appends exactly one JSON value (compact, valid UTF-8, as nlohmann's dump writes
  // it) to the last block, starting new blocks at will.
  std::vector<std::string>& blocks() { return blocks_; }

  // The value's text in one piece.
  std::string json() const {
    std::string text;
    text.reserve(size());
    for (const auto& block : blocks_) text += block;
    text.erase(0, kHead.size());
    return text;
  }

  // {"ok":true,"value":…}: the pieces moved out, or joined into one text.
  std::vector<std::string> take_envelope_blocks() && {
    blocks_.back().push_back('}');
    return std::move(blocks_);
  }
  std::string take_envelope() && {
    blocks_.back().push_back('}');
    if (blocks_.size() == 1) return std::move(blocks_.front());
    std::string text;
    text.reserve(size());
    for (const auto& block : blocks_) text += block;
    return text;
  }

 private:
  std::size_t size() const {
    std::size_t n = 0;
    for (const auto& block : blocks_) n += block.size();
    return n;
  }
  std::vector<std::string> blocks_;
};

// A command's answer: a JSON value, or an error text that the front end shows unchanged.
class Result {
 public:
  // Implicit on purpose: a handler returns any JSON-convertible value as its answer.
  template <class T>
    requires(!std::is_same_v<std::remove_cvref_t<T>, Result> && std::is_constructible_v<Json, T>)
  Result(T&& value) : ok_(true), value_(std::forward<T>(value)) {}  // NOLINT
  // An answer written as JSON text.
  Result(RawJson raw) : ok_(true), raw_(std::move(raw)) {}  // NOLINT
  static Result fail(std::string text) {
    Result r{Json()};
    r.ok_ = false;
    r.error_ = std::move(text);
    return r;
  }

  bool ok() const { return ok_; }
  // The answer as a document. An answer written as text is parsed on first use (tests and
  // in-process callers; the transports send the text as it is).
  const Json& value() const {
    if (raw_ && !parsed_) {  // not for two threads at once, like any other use of one Result
      value_ = Json::parse(raw_->json());
      parsed_ = true;
    }
    return value_;
  }
  const std::string& error() const { return error_; }
  bool is_raw() const { return raw_.has_value(); }

  // {"ok":true,"value":…} or {"ok":false,"error":"…"}: what both transports carry.
  Json envelope() const {
    return ok_ ? Json{{"ok", true}, {"value", value()}} : Json{{"ok", false}, {"error", error_}};
  }

  // The envelope as the transports send it: compact JSON text, invalid UTF-8 replaced by
  // U+FFFD. An answer written as text is moved out: in its pieces, or joined once.
  std::vector<std::string> envelope_blocks() && {
    if (raw_) return std::move(*raw_).take_envelope_blocks();
    return {std::move(*this).envelope_text()};
  }
  std::string envelope_text() && {
    if (raw_) return std::move(*raw_).take_envelope();
    return envelope().dump(-1, ' ', false, Json::error_handler_t::replace);
  }

 private:
  bool ok_;
  mutable Json value_;
  std::optional<RawJson> raw_;
  mutable bool parsed_ = false;
  std::string error_;
};

}  // namespace orv::ipc
