#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace orv::db {

// One statement the front end may send through db_query / db_execute: its name (the file's
// path under sql/ without ".sql", e.g. "shop_config/load_settings") and its text with trailing
// blanks removed.
// A file whose first line is "-- needs: <module>.<action>" may only be run by a caller who holds
// that permission (the comment is part of the text the front end sends).
struct CatalogueEntry {
  std::string_view name;
  std::string_view sql;
  std::string_view needs_module = {};
  std::string_view needs_action = {};
};

// Every statement of the catalogue, sorted by name. Generated at build time from sql/**/*.sql.
std::span<const CatalogueEntry> catalogue_entries();

// The catalogue entry whose text is `query` once trailing blanks (spaces, tabs, line ends) are
// removed from it; nothing when the text is not exactly one of them.
std::optional<CatalogueEntry> find_in_catalogue(std::string_view query);

}  // namespace orv::db
