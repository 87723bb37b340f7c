#pragma once

#include <string>
#include <type_traits>
#include <utility>

#include <nlohmann/json.hpp>

namespace orv::ipc {

using Json = nlohmann::json;

// A command's answer: a JSON value, or an error text that the front end shows unchanged.
class Result {
 public:
  // Implicit on purpose: a handler returns any JSON-convertible value as its answer.
  template <class T>
    requires(!std::is_same_v<std::remove_cvref_t<T>, Result> && std::is_constructible_v<Json, T>)
  Result(T&& value) : ok_(true), value_(std::forward<T>(value)) {}  // NOLINT
  static Result fail(std::string text) {
    Result r{Json()};
    r.ok_ = false;
    r.error_ = std::move(text);
    return r;
  }

  bool ok() const { return ok_; }
  const Json& value() const { return value_; }
  const std::string& error() const { return error_; }

  // {"ok":true,"value":…} or {"ok":false,"error":"…"}: what both transports carry.
  Json envelope() const {
    return ok_ ? Json{{"ok", true}, {"value", value_}} : Json{{"ok", false}, {"error", error_}};
  }

 private:
  bool ok_;
  Json value_;
  std::string error_;
};

}  // namespace orv::ipc
