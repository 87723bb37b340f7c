#include "finance/values.hpp"

#include <cmath>

#include <fmt/format.h>

#include "bills/fields.hpp"

namespace orv::finance {

std::optional<double> finite_number(const Json& value) {
  if (!value.is_number()) return std::nullopt;
  const double v = value.get<double>();
  if (!std::isfinite(v)) return std::nullopt;
  return v;
}

std::optional<Json> stored_list(const std::optional<std::string>& text) {
  if (!text || bills::is_blank(*text)) return Json::array();
  Json list = bills::parse_json(*text);
  if (!list.is_array()) return std::nullopt;
  return list;
}

double entry_number(const Json& entry, const char* key) { return bills::number_field(entry, key, 0); }

std::string indian_rupees(double rupees) {
  const bool negative = rupees < 0;
  const long long paise = std::llround(std::fabs(rupees) * 100.0);
  const std::string whole = std::to_string(paise / 100);
  std::string grouped;
  // The last three digits, then pairs: 12,34,567.
  const std::size_t n = whole.size();
  for (std::size_t i = 0; i < n; ++i) {
    grouped += whole[i];
    const std::size_t left = n - 1 - i;
    if (left > 0 && (left == 3 || (left > 3 && (left - 3) % 2 == 0))) grouped += ',';
  }
  return fmt::format("{}{}.{:02d}", negative ? "-" : "", grouped, paise % 100);
}

bool is_iso_date(const std::string& text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  for (std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9}) {
    if (text[i] < '0' || text[i] > '9') return false;
  }
  const int year = std::stoi(text.substr(0, 4));
  const int month = std::stoi(text.substr(5, 2));
  const int day = std::stoi(text.substr(8, 2));
  if (month < 1 || month > 12 || day < 1) return false;
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  const int last = month == 2 && leap ? 29 : kDays[month - 1];
  return day <= last;
}

}  // namespace orv::finance
