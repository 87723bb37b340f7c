#pragma once

#include <optional>
#include <string>
#include <vector>

#include "bills/fields.hpp"
#include "db/connection.hpp"

namespace orv::bills {

// The piece in stock a line with neither piece id, HUID nor SKU sells: ?1 its name, ?2 its purity,
// both trimmed and in lower case. It seeks idx_items_stock_name, whose terms these are word for word.
inline constexpr const char* kPieceInStockByNameSql =
    "SELECT id FROM items WHERE status = 'in_stock' AND LOWER(TRIM(name)) = ?1 AND "
    "LOWER(TRIM(COALESCE(purity, ''))) = ?2 LIMIT 1";

// The stock step of a bill save, inside its transaction.
struct BillStockInput {
  std::string bill_id;
  std::string bill_number;
  std::string user_id;
  std::string now;
  // Final and not an estimate: its lines sell pieces. Otherwise every piece the bill held goes back.
  bool books_stock = false;
  // The stored bill's lines when its last save booked stock (a final bill being edited); nothing
  // for a new bill, a draft or an estimate.
  std::optional<Json> stored_lines;
};

// Marks the pieces the bill's lines sell and records on each line the piece it marked (`itemId`):
// - a line with an `itemId` sells that piece; one no longer in stock is refused with
//   CONCURRENCY_ERROR; one the bill already holds stays as it is;
// - an unchanged line of the stored bill (same id, name, purity, HUID and SKU) keeps the piece it
//   sold, or stays without one: a re-save marks nothing new;
// - any other line is matched among the pieces in stock by HUID, else SKU, else name and purity;
//   with no match the sale is recorded as an "unregistered" piece.
// Pieces the bill held that no line keeps go back in stock ("edit_revert"). `lines` is changed in
// place; answers whether any line's `itemId` changed.
bool mark_bill_stock(db::Connection& conn, const BillStockInput& in, Json& lines);

// The pieces this bill's saves ever marked sold ("sale_out"), each once, in the order sold.
std::vector<std::string> pieces_sold_by_bill(db::Connection& conn, const std::string& bill_id);

// True when `item_id` is sold and the latest movement that made it sold is this bill's own
// "sale_out": a piece the bill sold, put back and since sold elsewhere is no longer the bill's.
bool bill_still_holds(db::Connection& conn, const std::string& item_id, const std::string& bill_id);

}  // namespace orv::bills
