#pragma once

#include <optional>
#include <string>
#include <vector>

#include "bills/fields.hpp"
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
  std::vector<std::string> stock_item_ids;  // exactly the pieces the reversal puts back
};

// Fails with "Bill not found" when there is no bill `bill_id`.
DependencyReport dependency_report(db::Connection& conn, const std::string& bill_id);

// Points taken back from the customer when a bill is undone: ⌊total ÷ 1000⌋ for a bill with a
// customer and a positive total, else 0.
std::int64_t points_to_take_back(const DependencyReport& report);

// Undoes a bill's effects: its pieces back in stock (one `movement` row each), its received
// old-metal rows returned, its loyalty points taken back (never below 0), repairs and scheme
// adjustments released.
void reverse_bill_effects(db::Connection& conn, const std::string& bill_id, const DependencyReport& report,
                          const std::string& movement, const std::string& user_id);

}  // namespace orv::bills
