/*
 * Copies a live SQLite database through the online backup interface and checks a database file's
 * integrity. The copy runs in steps that each take the shared connection's lock anew, which lets
 * other work in between. Once started, the backup job must be finished on every path, before the
 * destination connection closes.
 */
#include "backup/snapshot.hpp"

#include <chrono>
#include <memory>
#include <stdexcept>
#include <thread>

#include <sqlite3.h>

namespace orv::backup {
namespace {

// With SQLite's default page size of 4096 bytes this is 1 MiB per step.
constexpr int kPagesPerStep = 256;
// 250 pauses of 20 ms allow 5 seconds of waiting, counted over the whole copy because the counter
// is not reset after a successful step.
constexpr int kBusyRounds = 250;
constexpr auto kBusyPause = std::chrono::milliseconds(20);

struct CloseDb {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using DbHandle = std::unique_ptr<sqlite3, CloseDb>;

DbHandle open_db(const std::filesystem::path& file, int flags) {
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2(file.c_str(), &raw, flags | SQLITE_OPEN_NOMUTEX, nullptr);
  // SQLite usually hands out a handle even when opening fails, and it must be closed too, so it
  // gets its owner before the result is checked.
  DbHandle db(raw);
  if (rc != SQLITE_OK) throw std::runtime_error(raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc));
  return db;
}

}  // namespace

void snapshot_database(db::DbState& state, const std::filesystem::path& dest) {
  auto copy = open_db(dest, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  // From init to finish the backup object is tied to the shared connection; every use of it,
  // and of `copy` while it is tied, happens under DbState's lock.
  sqlite3_backup* job = state.with([&](db::Connection& conn) {
    sqlite3_backup* b = sqlite3_backup_init(copy.get(), "main", conn.handle(), "main");
    // SQLite reports a failed init on the destination connection, not on the source.
    if (!b) throw std::runtime_error(sqlite3_errmsg(copy.get()));
    return b;
  });
  int rc = SQLITE_OK;
  int busy_rounds = 0;
  try {
    for (;;) {
      rc = state.with([&](db::Connection&) { return sqlite3_backup_step(job, kPagesPerStep); });
      if (rc == SQLITE_OK) continue;
      // Another process writing the file: wait for it, up to the connection's own busy timeout.
      if ((rc == SQLITE_BUSY || rc == SQLITE_LOCKED) && ++busy_rounds <= kBusyRounds) {
        // Sleeps outside the lock, so other users of the connection are not held up.
        std::this_thread::sleep_for(kBusyPause);
        continue;
      }
      break;
    }
  } catch (...) {
    // The job is released even here; a second exception is swallowed so that the first one reaches
    // the caller.
    try {
      state.with([&](db::Connection&) { return sqlite3_backup_finish(job); });
    } catch (...) {
    }
    throw;
  }
  const int finished = state.with([&](db::Connection&) { return sqlite3_backup_finish(job); });
  // Tested first, because finish does not report a copy that was given up as busy or locked.
  if (rc != SQLITE_DONE) throw std::runtime_error(std::string("database copy failed: ") + sqlite3_errstr(rc));
  if (finished != SQLITE_OK) throw std::runtime_error(std::string("database copy failed: ") + sqlite3_errmsg(copy.get()));
}

std::string integrity_check(const std::filesystem::path& file) {
  // Without the create flag a missing file is an error, not a new empty database that would pass
  // as "ok".
  auto db = open_db(file, SQLITE_OPEN_READWRITE);
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(db.get(), "PRAGMA integrity_check", -1, &raw, nullptr) != SQLITE_OK) {
    // SQLite's message is returned in place of "ok", so a caller comparing with "ok" treats an
    // unreadable file as a failed check.
    return sqlite3_errmsg(db.get());
  }
  std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> st(raw, &sqlite3_finalize);
  const int rc = sqlite3_step(st.get());
  if (rc != SQLITE_ROW) return sqlite3_errmsg(db.get());
  const auto* text = sqlite3_column_text(st.get(), 0);
  return text ? reinterpret_cast<const char*>(text) : "no answer";
}

}  // namespace orv::backup
