/*
 * Looks up a query by its exact text in a hash map built from the catalogue on the first call,
 * after trimming the query's trailing blanks.
 */
#include "db/catalogue.hpp"

#include <string_view>
#include <unordered_map>

namespace orv::db {
namespace {

std::string_view trim_trailing_blanks(std::string_view text) {
  const auto last = text.find_last_not_of(" \t\r\n");
  return last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
}

}  // namespace

std::optional<CatalogueEntry> find_in_catalogue(std::string_view query) {
  static const auto by_text = [] {
    std::unordered_map<std::string_view, CatalogueEntry> map;
    // The keys are views into the entries' own text; emplace keeps the first entry when two share
    // one.
    for (const auto& entry : catalogue_entries()) map.emplace(entry.sql, entry);
    return map;
  }();
  const auto it = by_text.find(trim_trailing_blanks(query));
  if (it == by_text.end()) return std::nullopt;
  return it->second;
}

}  // namespace orv::db
