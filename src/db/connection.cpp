#include "db/connection.hpp"

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include <sqlite3.h>

namespace orv::db {
namespace {

// tag_key(text): the text with everything but A–Z and 0–9 removed. A piece whose barcode is its
// SKU in that form carries no tag of its own (the stock list pools such pieces by weight).
void tag_key(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
    sqlite3_result_null(ctx);
    return;
  }
  const auto* text = sqlite3_value_text(argv[0]);
  const int size = sqlite3_value_bytes(argv[0]);
  std::string out;
  out.reserve(static_cast<std::size_t>(size));
  for (int i = 0; i < size; ++i) {
    const char c = static_cast<char>(text[i]);
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) out += c;
  }
  sqlite3_result_text(ctx, out.data(), static_cast<int>(out.size()), SQLITE_TRANSIENT);
}

// weight_contains(text, gross, net, fine): 1 when the text is part of a weight as the stock list
// shows it (any of the three with 3 decimals, "12.345") or as stored (gross or net, "12.5"),
// 0 otherwise. One call per row in place of five formatted comparisons in SQL.
void weight_contains(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  const auto* needle = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
  if (!needle) return sqlite3_result_int(ctx, 0);
  char buf[64];
  for (int i = 1; i < argc; ++i) {
    if (sqlite3_value_type(argv[i]) == SQLITE_NULL) continue;
    const double w = sqlite3_value_double(argv[i]);
    std::snprintf(buf, sizeof buf, "%.3f", w);
    if (std::strstr(buf, needle)) return sqlite3_result_int(ctx, 1);
    if (i == 3) continue;  // the fine weight is matched in its 3-decimal form only
    // As stored: the engine's own text of the number ("12.5", "12.0").
    sqlite3_value* v = argv[i];
    const auto* plain = reinterpret_cast<const char*>(sqlite3_value_text(v));
    if (plain && std::strstr(plain, needle)) return sqlite3_result_int(ctx, 1);
  }
  sqlite3_result_int(ctx, 0);
}

}  // namespace

Connection Connection::open(const std::filesystem::path& file) {
  sqlite3* raw = nullptr;
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX;
  const int rc = sqlite3_open_v2(file.c_str(), &raw, flags, nullptr);
  Connection conn(raw);  // closes the handle on every failure below
  if (rc != SQLITE_OK) {
    throw DbError(raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc));
  }
  sqlite3_extended_result_codes(raw, 1);
  sqlite3_busy_timeout(raw, 5000);
  conn.exec("PRAGMA journal_mode=WAL;");
  conn.exec("PRAGMA foreign_keys = ON;");
  sqlite3_create_function_v2(raw, "weight_contains", 4, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr,
                             weight_contains, nullptr, nullptr, nullptr);
  sqlite3_create_function_v2(raw, "tag_key", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr, tag_key,
                             nullptr, nullptr, nullptr);
  return conn;
}

Connection::Connection(Connection&& other) noexcept : db_(std::exchange(other.db_, nullptr)) {}

Connection& Connection::operator=(Connection&& other) noexcept {
  if (this != &other) {
    if (db_) sqlite3_close_v2(db_);
    db_ = std::exchange(other.db_, nullptr);
  }
  return *this;
}

Connection::~Connection() {
  if (db_) sqlite3_close_v2(db_);
}

void Connection::exec(const std::string& sql) {
  char* message = nullptr;
  const int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message);
  if (rc != SQLITE_OK) {
    std::string text = message ? message : sqlite3_errmsg(db_);
    sqlite3_free(message);
    throw DbError(text);
  }
}

}  // namespace orv::db
