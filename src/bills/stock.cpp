/*
 * Changes the status of stock items, with a movement record for each change, and deletes items,
 * with an audit entry. Both commands pass the permission guard first, which also gives the user
 * name they record. A move does its read, update and movement insert in one transaction, so the
 * status and its history cannot part; a deletion writes its audit entry once the database callback
 * has returned.
 */
#include "bills/stock.hpp"

#include "app/app_context.hpp"
#include "audit/audit.hpp"
#include "auth/permissions.hpp"
#include "bills/commands.hpp"
#include "bills/fields.hpp"
#include "bills/messages.hpp"
#include "core/uuid.hpp"
#include "db/bind.hpp"

namespace orv::bills {

std::string movement_time(std::chrono::system_clock::time_point when) {
  // rfc3339_local writes nine fraction digits after the 19 characters of date and time.
  std::string text = audit::rfc3339_local(when);
  constexpr std::size_t kDot = 19, kDigits = 9;
  // Drops zeros in groups of three from the end: 123000000 goes from 9 to 6 to 3 digits and stops
  // at "123". The erasures below cut only the fraction, so the UTC offset after it stays.
  std::size_t keep = kDigits;
  while (keep > 0 && text.compare(kDot + 1 + keep - 3, 3, "000") == 0) keep -= 3;
  if (keep == 0) {
    text.erase(kDot, 1 + kDigits);
  } else {
    text.erase(kDot + 1 + keep, kDigits - keep);
  }
  return text;
}

Result secure_move_stock(CommandContext& ctx, const Args& args) {
  const std::string user =
      auth::guard(ctx.app, args.str("token"), {"inventory", "edit"}, msg::kUnauthorized, msg::kDenyMoveStock);
  const std::string item_id = args.str("itemId");
  const std::string to_status = args.str("toStatus");

  return ctx.app.db.with([&](db::Connection& conn) -> Result {
    db::Transaction tx(conn);
    // Stays empty when the stored status is NULL. That equals no target, so such an item can be
    // moved, and its movement row keeps a NULL from_status.
    std::optional<std::string> current;
    {
      auto st = db::prepare(conn, "SELECT status FROM items WHERE id = ?1", {item_id});
      if (!st.step()) throw db::DbError(msg::kNoRows);
      current = db::column_text_if(st, 0);
    }
    // Leaves before any write, so a repeated request adds no movement row.
    if (current == to_status) return msg::kAlreadyInTarget;
    db::execute(conn, "UPDATE items SET status = ?1 WHERE id = ?2", {to_status, item_id});
    db::execute(conn,
                "INSERT INTO stock_movements (id, item_id, movement, ref_type, ref_id, from_status, to_status, "
                "created_by, created_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)",
                {new_uuid(), item_id, args.str("movement"), args.str("refType"), args.str("refId"),
                 db::text_or_null(current), to_status, user, movement_time(std::chrono::system_clock::now())});
    tx.commit();
    return msg::kStockMoved;
  });
}

Result secure_delete_inventory_item(CommandContext& ctx, const Args& args) {
  const std::string user =
      auth::guard(ctx.app, args.str("token"), {"inventory", "delete"}, msg::kInvalidItemSession, msg::kDenyDeleteItem);
  const std::string item_id = args.str("itemId");
  ctx.app.db.with([&](db::Connection& conn) { db::execute(conn, "DELETE FROM items WHERE id = ?", {item_id}); });
  audit::write_audit(ctx.app.db, {user, "inventory", "delete", item_id, "{}", "{}"});
  return msg::kItemDeleted;
}

}  // namespace orv::bills
