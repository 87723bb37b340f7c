#include "bills/bill_stock.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <vector>

#include "bills/fields.hpp"
#include "bills/messages.hpp"
#include "core/error.hpp"
#include "core/uuid.hpp"
#include "db/bind.hpp"

namespace orv::bills {
namespace {

void write_movement(db::Connection& conn, const std::string& item_id, const char* movement, const char* from,
                    const char* to, const BillStockInput& in) {
  db::execute(
      conn,
      "INSERT INTO stock_movements (id, item_id, movement, ref_type, ref_id, from_status, to_status, "
      "created_by, created_at) VALUES (?1, ?2, ?3, 'bill', ?4, ?5, ?6, ?7, ?8)",
      {new_uuid(), item_id, std::string(movement), in.bill_id, std::string(from), std::string(to), in.user_id, in.now});
}

}  // namespace

std::vector<std::string> pieces_sold_by_bill(db::Connection& conn, const std::string& bill_id) {
  auto st = db::prepare(conn,
                        "SELECT item_id FROM stock_movements WHERE ref_type = 'bill' AND ref_id = ?1 AND "
                        "movement = 'sale_out' ORDER BY rowid",
                        {bill_id});
  std::vector<std::string> ids;
  while (st.step()) {
    auto id = db::column_text_if(st, 0);
    if (id && !id->empty() && std::find(ids.begin(), ids.end(), *id) == ids.end()) ids.push_back(std::move(*id));
  }
  return ids;
}

namespace {

void put_back(db::Connection& conn, const BillStockInput& in) {
  for (const auto& item_id : pieces_sold_by_bill(conn, in.bill_id)) {
    if (!bill_still_holds(conn, item_id, in.bill_id)) continue;
    db::execute(conn, "UPDATE items SET status = 'in_stock' WHERE id = ?1", {item_id});
    write_movement(conn, item_id, "edit_revert", "sold", "in_stock", in);
  }
}

}  // namespace

bool bill_still_holds(db::Connection& conn, const std::string& item_id, const std::string& bill_id) {
  auto st = db::prepare(conn,
                        "SELECT i.status = 'sold' AND COALESCE((SELECT m.movement = 'sale_out' AND m.ref_type = 'bill' "
                        "AND m.ref_id = ?2 FROM stock_movements m WHERE m.item_id = i.id AND m.to_status = 'sold' "
                        "ORDER BY m.rowid DESC LIMIT 1), 0) FROM items i WHERE i.id = ?1",
                        {item_id, bill_id});
  return st.step() && db::column_int_if(st, 0) == 1;
}

void mark_bill_stock(db::Connection& conn, const BillStockInput& in) {
  if (in.is_update) put_back(conn, in);

  const Json lines = parse_json(in.items);
  if (!lines.is_array()) return;
  for (const Json& line : lines) {
    const std::string item_id = text_field(line, "itemId");
    if (item_id.empty()) continue;
    const auto status =
        read_or(conn, std::optional<std::optional<std::string>>{}, [&]() -> std::optional<std::optional<std::string>> {
          auto st = db::prepare(conn, "SELECT status FROM items WHERE id = ?1", {item_id});
          if (!st.step()) return std::nullopt;
          return db::column_text_if(st, 0);
        });
    if (!status) continue;  // no such piece: the line is not stock-linked after all
    if (*status != "in_stock") {
      std::string name = text_field(line, "name");
      if (name.empty()) name = item_id;
      throw CommandError(fmt::format(fmt::runtime(msg::kNoLongerInStock), name, status->value_or("")));
    }
    db::execute(conn, "UPDATE items SET status = 'sold' WHERE id = ?1", {item_id});
    write_movement(conn, item_id, "sale_out", "in_stock", "sold", in);
  }
}

}  // namespace orv::bills
