#include "trade/values.hpp"

#include <chrono>
#include <cmath>

#include <fmt/format.h>

#include "core/error.hpp"
#include "core/local_time.hpp"
#include "db/bind.hpp"
#include "finance/values.hpp"
#include "trade/messages.hpp"

namespace orv::trade {

double checked_number(const Json& value, const char* field, double max, std::optional<double> fallback) {
  if (value.is_null() && fallback) return *fallback;
  if (!value.is_number()) throw CommandError(fmt::format(fmt::runtime(msg::kNotANumber), field));
  const double v = value.get<double>();
  if (!std::isfinite(v) || v < 0) throw CommandError(fmt::format(fmt::runtime(msg::kNotANumber), field));
  if (v > max) throw CommandError(fmt::format(fmt::runtime(msg::kAboveLimit), field, grouped_whole(max)));
  return v;
}

double to_milligrams(double grams) { return static_cast<double>(milligrams(grams)) / 1000.0; }

long long milligrams(double grams) { return std::llround(grams * 1000.0); }

std::string grouped_whole(double max) {
  const std::string text = finance::indian_rupees(std::floor(max));
  return text.substr(0, text.size() - 3);  // without ".00"
}

std::string new_time_id(db::Connection& conn, const char* prefix, const char* table) {
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::system_clock::now().time_since_epoch())
                .count();
  const std::string sql = fmt::format("SELECT 1 FROM {} WHERE id = ?1", table);
  for (;; ++ms) {
    std::string id = prefix + std::to_string(ms);
    auto st = db::prepare(conn, sql, {id});
    if (!st.step()) return id;
  }
}

std::string local_date_time() {
  std::string now = local_timestamp();
  now[10] = ' ';
  return now;
}

}  // namespace orv::trade
