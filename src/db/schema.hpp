#pragma once

#include <span>
#include <string_view>

#include "db/connection.hpp"

namespace orv::db {

// The statements that create every table and its fixed indexes, in the order start-up runs them.
// Each one is idempotent.
std::span<const std::string_view> schema_statements();

// Repairs of bill values written by older versions (dates, 'null' ids), run before the missing
// columns are added.
std::span<const std::string_view> bill_repair_statements();

// Runs the schema statements one by one; the first failure throws DbError with the engine's text.
void create_schema(Connection& conn);

// Brings an older file to the current form: bill repairs, missing columns, purchase bill numbers,
// timestamps in the engine's UTC form, then the speed indexes. The value repairs run until they
// have once succeeded on the file (recorded in `migrations`); every other step checks the file
// itself, so all of it is safe on every start.
void migrate(Connection& conn);

// Purchase bill numbers and timestamps in the engine's UTC form; each value changes once.
void repair_values(Connection& conn);

// The indexes that only make statements faster, each created when missing and when its table has
// the columns it needs.
void add_speed_indexes(Connection& conn);
std::span<const std::string_view> speed_index_names();

// The customers' search words (an FTS5 index with its source view and triggers), built for the
// customers already there when the index is made; left out on an odd older file without a city
// column.
void add_customer_words(Connection& conn);

// create_schema, then migrate: what start-up runs right after opening the file.
void bring_up_to_date(Connection& conn);

}  // namespace orv::db
