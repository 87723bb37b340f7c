#pragma once

#include <string>
#include <vector>

#include "db/connection.hpp"

namespace orv::bills {

// Who and when for the ledger rows the bill save writes.
struct BillStockInput {
  std::string bill_id;
  std::string user_id;
  std::string now;
  std::string items;  // the bill's line list, JSON text
  bool is_update = false;
};

// The stock step of a final bill save, inside its transaction. On an update the pieces this bill
// still holds go back in stock first ("edit_revert"); then every line with an `itemId` marks its
// piece sold ("sale_out"), refusing with CONCURRENCY_ERROR a piece that is not in stock.
void mark_bill_stock(db::Connection& conn, const BillStockInput& in);

// The pieces this bill's saves ever marked sold ("sale_out"), each once, in the order sold.
std::vector<std::string> pieces_sold_by_bill(db::Connection& conn, const std::string& bill_id);

// True when `item_id` is sold and the latest movement that made it sold is this bill's own
// "sale_out": a piece the bill sold, put back and since sold elsewhere is no longer the bill's.
bool bill_still_holds(db::Connection& conn, const std::string& item_id, const std::string& bill_id);

}  // namespace orv::bills
