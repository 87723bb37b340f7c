#pragma once

#include <string>
#include <vector>

#include "bills/fields.hpp"
#include "db/connection.hpp"

namespace orv::bills {

// What the bill save hands to the URD synchronisation.
struct BillUrdInput {
  std::string bill_id;
  std::string customer_id;  // as sent with the bill, blank or not
  std::string bill_date;
  std::string user_id;
  std::string now;
  std::vector<Json> entries;  // the bill's exchange entries, in order
};

// Brings the bill's URD rows in line with its exchange entries, inside the bill's transaction:
// entry i rewrites the i-th row still "received" (by URD number), further entries get new
// numbers, and received rows left over become "returned". Refuses with URD_LOCKED when a row of
// the bill has moved on (in stock, melted, resold). Answers the URD numbers of the entries, in order.
std::vector<std::string> sync_bill_urd_purchases(db::Connection& conn, const BillUrdInput& in);

}  // namespace orv::bills
