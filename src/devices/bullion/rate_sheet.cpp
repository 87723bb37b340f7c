#include "devices/bullion/rate_sheet.hpp"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <cmath>

namespace orv::devices::bullion {
namespace {

constexpr double kFine22K = 0.916;

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_word(char c) { return is_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// The length of the white space character at the start of `s` (the set a script's \s takes:
// ASCII blanks, no-break and the other Unicode spaces, the byte-order mark), or 0.
std::size_t space_at(std::string_view s) {
  if (s.empty()) return 0;
  const char c = s[0];
  if (c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r') return 1;
  static constexpr std::string_view kWide[] = {
      "\u00a0", "\u1680", "\u2000", "\u2001", "\u2002", "\u2003", "\u2004", "\u2005", "\u2006", "\u2007",
      "\u2008", "\u2009", "\u200a", "\u2028", "\u2029", "\u202f", "\u205f", "\u3000", "\ufeff"};
  for (const auto wide : kWide) {
    if (s.substr(0, wide.size()) == wide) return wide.size();
  }
  return 0;
}

std::string squeezed(std::string_view s) {
  std::string out;
  bool pending_space = false;
  while (!s.empty()) {
    if (const auto n = space_at(s)) {
      pending_space = !out.empty();
      s.remove_prefix(n);
      continue;
    }
    if (pending_space) out += ' ';
    pending_space = false;
    out += s.front();
    s.remove_prefix(1);
  }
  return out;
}

// "-", or digits and commas with an optional decimal part.
bool is_quote(std::string_view f) {
  if (f == "-") return true;
  std::size_t i = 0;
  while (i < f.size() && (is_digit(f[i]) || f[i] == ',')) ++i;
  if (i == 0) return false;
  if (i == f.size()) return true;
  if (f[i] != '.' || i + 1 == f.size()) return false;
  for (++i; i < f.size(); ++i) {
    if (!is_digit(f[i])) return false;
  }
  return true;
}

// A quote as a rate: commas dropped, a finite number above 0, else none.
std::optional<double> rate_of(std::string_view quote) {
  if (quote == "-") return std::nullopt;
  std::string plain;
  for (char c : quote) {
    if (c != ',') plain += c;
  }
  if (plain.empty()) return std::nullopt;
  double value = 0;
  const auto [end, ec] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
  if (ec != std::errc() || end != plain.data() + plain.size() || !std::isfinite(value) || value <= 0) {
    return std::nullopt;
  }
  return value;
}

// Fields are separated by runs of spaces only: other blanks belong to the name.
struct Field {
  std::size_t begin = 0, end = 0;
};

// The field that ends at `end` (spaces before `end` skipped), or none when only spaces are left.
std::optional<Field> field_before(std::string_view line, std::size_t end) {
  while (end > 0 && line[end - 1] == ' ') --end;
  if (end == 0) return std::nullopt;
  std::size_t begin = end;
  while (begin > 0 && line[begin - 1] != ' ') --begin;
  return Field{begin, end};
}

std::optional<SheetRow> row_of(std::string line) {
  for (char& c : line) {
    if (c == '\t') c = ' ';
  }
  // A line break left inside a line (a lone CR, or U+2028/U+2029) is not part of any row.
  if (line.find('\r') != std::string::npos || line.find("\u2028") != std::string::npos ||
      line.find("\u2029") != std::string::npos) {
    return std::nullopt;
  }
  const std::string_view text(line);
  // The serial: digits after optional spaces, then a space.
  std::size_t at = text.find_first_not_of(' ');
  if (at == std::string_view::npos || !is_digit(text[at])) return std::nullopt;
  while (at < text.size() && is_digit(text[at])) ++at;
  if (at == text.size() || text[at] != ' ') return std::nullopt;
  const std::size_t name_begin = at;
  // The four quotes at the end, last first.
  Field quotes[4];
  std::size_t end = text.size();
  for (int i = 3; i >= 0; --i) {
    const auto field = field_before(text, end);
    if (!field || field->begin <= name_begin) return std::nullopt;
    if (!is_quote(text.substr(field->begin, field->end - field->begin))) return std::nullopt;
    quotes[i] = *field;
    end = field->begin;
  }
  const auto quote = [&](int i) { return text.substr(quotes[i].begin, quotes[i].end - quotes[i].begin); };
  SheetRow row{squeezed(text.substr(name_begin, quotes[0].begin - name_begin)), 0};
  auto rate = rate_of(quote(0));
  if (!rate) rate = rate_of(quote(1));
  if (row.name.empty() || row.name == "-" || !rate) return std::nullopt;
  row.rate = *rate;
  return row;
}

// The text at `at` spells `word` (letters compared without regard to case).
bool spells(std::string_view name, std::size_t at, std::string_view word) {
  if (at + word.size() > name.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (upper(name[at + i]) != word[i]) return false;
  }
  return true;
}

std::size_t spaces_from(std::string_view name, std::size_t at) {
  std::size_t n = 0;
  while (at + n < name.size() && name[at + n] == ' ') ++n;
  return n;
}

// Where `first`, at least `gap` spaces, then `second` match starting at `at`: the end, or none.
std::optional<std::size_t> pair_at(std::string_view name, std::size_t at, std::string_view first, std::size_t gap,
                                   std::string_view second) {
  if (!spells(name, at, first)) return std::nullopt;
  const std::size_t after = at + first.size();
  const std::size_t spaces = spaces_from(name, after);
  if (spaces < gap || !spells(name, after + spaces, second)) return std::nullopt;
  return after + spaces + second.size();
}

// "1", optional spaces, "KG" as words, starting at or after `from`.
bool one_kg_after(std::string_view name, std::size_t from) {
  for (std::size_t q = from; q < name.size(); ++q) {
    if (name[q] != '1' || (q > 0 && is_word(name[q - 1]))) continue;
    const std::size_t kg = q + 1 + spaces_from(name, q + 1);
    if (spells(name, kg, "KG") && (kg + 2 == name.size() || !is_word(name[kg + 2]))) return true;
  }
  return false;
}

using Pattern = bool (*)(std::string_view);

template <class Test>
bool anywhere(std::string_view name, Test test) {
  for (std::size_t at = 0; at < name.size(); ++at) {
    if (test(at)) return true;
  }
  return false;
}

// GOLD *999 *IMP, GOLD +COSTING, GOLD *999.
constexpr Pattern kGold[] = {
    [](std::string_view n) {
      return anywhere(n, [n](std::size_t at) {
        const auto end = pair_at(n, at, "GOLD", 0, "999");
        return end && spells(n, *end + spaces_from(n, *end), "IMP");
      });
    },
    [](std::string_view n) { return anywhere(n, [n](std::size_t at) { return pair_at(n, at, "GOLD", 1, "COSTING").has_value(); }); },
    [](std::string_view n) { return anywhere(n, [n](std::size_t at) { return pair_at(n, at, "GOLD", 0, "999").has_value(); }); },
};

// SILVER +COSTING, SILVER *999.*\b1 *KG\b, SILVER *999.
constexpr Pattern kSilver[] = {
    [](std::string_view n) { return anywhere(n, [n](std::size_t at) { return pair_at(n, at, "SILVER", 1, "COSTING").has_value(); }); },
    [](std::string_view n) {
      // The first "SILVER 999" leaves the most text after it: no later one can match where it does not.
      for (std::size_t at = 0; at < n.size(); ++at) {
        if (const auto end = pair_at(n, at, "SILVER", 0, "999")) return one_kg_after(n, *end);
      }
      return false;
    },
    [](std::string_view n) { return anywhere(n, [n](std::size_t at) { return pair_at(n, at, "SILVER", 0, "999").has_value(); }); },
};

// Gold per 10 g, silver per kilogram: quotes outside are not real ones.
struct Range {
  double min, max;
};
constexpr Range kGoldRange{20'000, 1'000'000};
constexpr Range kSilverRange{20'000, 2'000'000};

template <std::size_t N>
std::optional<double> pick(const std::vector<SheetRow>& rows, const Pattern (&patterns)[N], const Range& range) {
  for (const Pattern matches : patterns) {
    for (const auto& row : rows) {
      if (matches(row.name) && row.rate >= range.min && row.rate <= range.max) return row.rate;
    }
  }
  return std::nullopt;
}

// Every row of the sheet, in order.
template <class Take>
void each_row(std::string_view text, Take take) {
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find('\n', start);
    std::string_view line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (end != std::string_view::npos && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (auto row = row_of(std::string(line))) take(std::move(*row));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
}

}  // namespace

std::vector<SheetRow> sheet_rows(std::string_view text) {
  std::vector<SheetRow> rows;
  each_row(text, [&](SheetRow row) { rows.push_back(std::move(row)); });
  return rows;
}

std::optional<LiveRates> read_rate_sheet(std::string_view text) {
  // Only the rows a pattern can take are kept: a sheet of 10 MB is mostly other rows.
  std::vector<SheetRow> rows;
  each_row(text, [&](SheetRow row) {
    const auto takes = [&](const auto& patterns, const Range& range) {
      return row.rate >= range.min && row.rate <= range.max &&
             std::any_of(std::begin(patterns), std::end(patterns), [&](Pattern p) { return p(row.name); });
    };
    if (takes(kGold, kGoldRange) || takes(kSilver, kSilverRange)) rows.push_back(std::move(row));
  });
  const auto gold = pick(rows, kGold, kGoldRange);
  const auto silver = pick(rows, kSilver, kSilverRange);
  if (!gold || !silver) return std::nullopt;
  const double gold24 = *gold / 10;
  return LiveRates{round_paise(gold24 * kFine22K), round_paise(gold24), round_paise(*silver / 1000)};
}

nlohmann::json rates_json(const std::optional<LiveRates>& rates) {
  if (!rates) return nullptr;
  return {{"gold22", rates->gold22}, {"gold24", rates->gold24}, {"silver", rates->silver}};
}

double round_paise(double value) {
  if (!std::isfinite(value)) return 0;
  // The value at 15 significant digits, its decimal point moved in the text, not by
  // multiplying. to_chars and from_chars: the same in every locale.
  char text[64];
  auto written = std::to_chars(text, text + sizeof text, std::fabs(value), std::chars_format::scientific, 14);
  std::string digits(text, written.ptr);
  const auto e = digits.find('e');
  const int exponent = std::stoi(digits.substr(e + 1));
  digits = digits.substr(0, e) + "e" + std::to_string(exponent + 2);
  double cents = 0;
  std::from_chars(digits.data(), digits.data() + digits.size(), cents);
  char whole[400];
  written = std::to_chars(whole, whole + sizeof whole, std::round(cents), std::chars_format::fixed, 0);
  const std::string back = std::string(whole, written.ptr) + "e-2";
  double rounded = 0;
  std::from_chars(back.data(), back.data() + back.size(), rounded);
  return value < 0 && rounded != 0 ? -rounded : rounded;
}

}  // namespace orv::devices::bullion
