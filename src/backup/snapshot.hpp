#pragma once

#include <filesystem>
#include <string>

#include "db/connection.hpp"

namespace orv::backup {

// Copies the live database into `dest` (a new file) with SQLite's online backup, a few hundred
// pages per step. Each step holds DbState's lock only briefly, so commands go on meanwhile;
// a change made between steps through the same connection is carried into the copy, which is
// therefore one consistent state of the database when the copy completes.
void snapshot_database(db::DbState& db, const std::filesystem::path& dest);

// "ok", or the first problem PRAGMA integrity_check reports for the database file at `file`.
std::string integrity_check(const std::filesystem::path& file);

}  // namespace orv::backup
