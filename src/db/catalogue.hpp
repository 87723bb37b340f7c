#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace orv::db {

// One statement the front end may send through db_query / db_execute: its name (the file's
// path under sql/ without ".sql", e.g. "shop_config/load_settings") and its text with trailing
// blanks removed.
struct CatalogueEntry {
  std::string_view name;
  std::string_view sql;
};

// Every statement of the catalogue, sorted by name. Generated at build time from sql/**/*.sql.
std::span<const CatalogueEntry> catalogue_entries();

// The catalogue entry whose text is `query` once trailing blanks (spaces, tabs, line ends) are
// removed from it; nothing when the text is not exactly one of them.
std::optional<CatalogueEntry> find_in_catalogue(std::string_view query);

}  // namespace orv::db
