#include <fmt/format.h>

#include "app/app_context.hpp"
#include "audit/audit.hpp"
#include "bills/caller.hpp"
#include "bills/commands.hpp"
#include "bills/fields.hpp"
#include "bills/messages.hpp"
#include "core/error.hpp"
#include "db/bind.hpp"

namespace orv::bills {

Result secure_save_delivery_challan(CommandContext& ctx, const Args& args) {
  const std::string user = session_caller(ctx, args, {"inventory", "edit"}, msg::kDenyChallan);
  const Json& dc = args.json("dcData");
  const auto items = dc.find("items");
  if (items == dc.end() || !items->is_array() || items->empty()) throw CommandError(msg::kChallanNeedsItems);
  const std::string id = text_field(dc, "id");

  ctx.app.db.with([&](db::Connection& conn) {
    db::Transaction tx(conn);
    try {
      db::execute(conn,
                  "INSERT INTO delivery_challans (id, challan_number, date, destination_name, destination_address, "
                  "destination_gstin, transport_mode, vehicle_number, items, total_weight, total_value, created_by, "
                  "created_at, purpose, notes) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, "
                  "strftime('%Y-%m-%dT%H:%M:%S', 'now', 'localtime'), ?13, ?14)",
                  {id, text_field(dc, "challanNumber"), text_field(dc, "date"), text_field(dc, "destinationName"),
                   text_field(dc, "destinationAddress"), text_field(dc, "destinationGstin"),
                   text_field(dc, "transportMode", "Road"), text_field(dc, "vehicleNumber"), dump_json(*items),
                   number_field(dc, "totalWeight"), number_field(dc, "totalValue"), user, text_field(dc, "purpose"),
                   text_field(dc, "notes")});
    } catch (const db::DbError& e) {
      throw CommandError(msg::kChallanInsertError + std::string(e.what()));
    }
    // Only a piece on the shelf can leave on a challan: one sold, already sent out or never
    // entered refuses the whole challan (a piece named twice is sent out by its first line).
    for (const Json& line : *items) {
      const std::string item_id = text_field(line, "id");
      if (item_id.empty()) continue;
      if (db::execute(conn,
                      "UPDATE items SET status = 'transferred' WHERE id = ?1 AND "
                      "COALESCE(NULLIF(status, ''), 'in_stock') = 'in_stock'",
                      {item_id}) == 0) {
        auto st = db::prepare(conn, "SELECT sku FROM items WHERE id = ?1", {item_id});
        const std::string named = st.step() ? st.column_text(0) : item_id;
        throw CommandError(fmt::format(fmt::runtime(msg::kChallanPieceNotInStock), named.empty() ? item_id : named));
      }
    }
    audit::write_audit_in(conn, {user, "inventory", "create", id, "{}", msg::kChallanIssued});
    tx.commit();
  });

  return msg::kChallanSaved;
}

}  // namespace orv::bills
