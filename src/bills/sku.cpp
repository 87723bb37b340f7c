/*
 * Builds the next stock code of a category and year. next_sku forms the fixed front part, asks the
 * items table for the highest number stored behind it and adds one; generate_sku is the command
 * around it, checking the session token before it reads the clock or the database. Nothing is
 * reserved, so repeated calls give the same code until an item with it is stored.
 */
#include "bills/sku.hpp"

#include <fmt/format.h>

#include <ctime>
#include <limits>

#include "app/app_context.hpp"
#include "auth/identity.hpp"
#include "bills/bill_numbers.hpp"
#include "bills/commands.hpp"
#include "bills/messages.hpp"
#include "db/bind.hpp"

namespace orv::bills {
namespace {

std::string ascii_upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

// `text` as a LIKE pattern that matches only itself, with "\" as the escape character.
std::string like_literal(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c == '%' || c == '_' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

int current_local_year() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local.tm_year + 1900;
}

}  // namespace

std::string next_sku(db::Connection& conn, const std::string& category_prefix, int year) {
  // The double remainder keeps the two digits in 0 to 99 even for a negative year: -1 gives 99.
  const std::string base = fmt::format("{}{:02}-", ascii_upper(category_prefix), ((year % 100) + 100) % 100);
  std::optional<std::string> highest;
  try {
    // The cast sorts by number, since as text "9999" would beat "10000". SQLite's substr counts
    // from 1: for "GOL26-", 6 long, the number starts at 7.
    auto st = db::prepare(conn,
                          "SELECT sku FROM items WHERE sku LIKE ?1 ESCAPE '\\' "
                          "ORDER BY CAST(substr(sku, ?2) AS INTEGER) DESC LIMIT 1",
                          {like_literal(base) + "%", static_cast<std::int64_t>(base.size() + 1)});
    if (st.step()) highest = db::column_text_if(st, 0);
  } catch (const db::DbError&) {
    // An unreadable series starts again at 1; the unique SKU column catches a clash.
  }
  std::int64_t n = 1;
  if (highest && highest->size() >= base.size()) {
    const auto last = parse_signed(std::string_view(*highest).substr(base.size()));
    // A tail that does not parse leaves n at 1, and the largest 64-bit value is not incremented
    // because that would overflow.
    if (last && *last < std::numeric_limits<std::int64_t>::max()) n = *last + 1;
  }
  return fmt::format("{}{:04}", base, n);
}

Result generate_sku(CommandContext& ctx, const Args& args) {
  auth::user_for_token(ctx.app.sessions, args.str("token"), msg::kUnauthorized);
  const std::string prefix = args.str("categoryPrefix");
  const int year = current_local_year();
  return ctx.app.db.with([&](db::Connection& conn) { return next_sku(conn, prefix, year); });
}

}  // namespace orv::bills
