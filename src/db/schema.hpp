#pragma once

#include <span>
#include <string_view>

#include "db/connection.hpp"

namespace orv::db {

// The statements that create every table and index and repair old bill values, in the order
// start-up runs them. Each one is idempotent.
std::span<const std::string_view> schema_statements();

// Runs the schema statements one by one; the first failure throws DbError with the engine's text.
void create_schema(Connection& conn);

// Brings an older file to the current form: missing columns, purchase bill numbers, timestamps
// in the engine's UTC form. Every step checks the data itself, so it is safe on every start.
void migrate(Connection& conn);

// create_schema, then migrate: what start-up runs right after opening the file.
void bring_up_to_date(Connection& conn);

}  // namespace orv::db
