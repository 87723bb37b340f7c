#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "bills/fields.hpp"
#include "bills/refunds.hpp"
#include "db/connection.hpp"

namespace orv::bills {

// What undoing a bill touches: the `bill_dependencies` answer (`json`) and the facts the
// reversal acts on. Built inside the acting command's own transaction.
struct DependencyReport {
  Json json;
  std::string number;
  std::string type;
  std::string status;  // NULL read as "final"
  std::optional<std::string> customer_id;
  double total = 0;
  double balance_due = 0;
  std::vector<std::string> stock_item_ids;  // exactly the pieces the reversal puts back
  // Per line of the bill, in order: the piece the reversal puts back for it, when it has one.
  std::vector<std::optional<std::string>> line_pieces;
  Json lines = Json::array();  // the bill's lines as stored (an empty list when unreadable)
  std::int64_t points_awarded = 0;
  // Money the bill took: the advance it used and the rest the customer paid for it (payments
  // that went to older dues or were kept as advance left out), less what was given back already.
  BillMoney money;
  double advance_to_restore = 0;
  double money_to_settle = 0;

  // Undone already: cancelled, or returned whole. Undoing it again gives no money back.
  bool undone() const { return status == "cancelled" || type == "returned"; }
};

// Fails with "Bill not found" when there is no bill `bill_id`.
DependencyReport dependency_report(db::Connection& conn, const std::string& bill_id);

// Undoes a bill's effects: its pieces back in stock (one `movement` row each), its received
// old-metal rows returned, the loyalty points it gave taken back (never below 0; the bill then
// holds none), repairs and scheme adjustments released. Money is settled by the caller.
void reverse_bill_effects(db::Connection& conn, const std::string& bill_id, const DependencyReport& report,
                          const std::string& movement, const std::string& user_id);

// Puts one piece back in stock for a bill, with its movement row.
void put_piece_back(db::Connection& conn, const std::string& item_id, const std::string& bill_id,
                    const std::string& movement, const std::string& user_id);

}  // namespace orv::bills
