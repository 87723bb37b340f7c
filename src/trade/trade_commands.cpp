#include "trade/trade_commands.hpp"

#include "ipc/command_table.hpp"
#include "trade/commands.hpp"

namespace orv::trade {

void register_trade_commands(ipc::CommandTable& table) {
  using ipc::ArgKind;
  using ipc::optional;
  using ipc::required;
  const auto token = required("token", ArgKind::String);
  const auto text = [](const char* key) { return optional(key, ArgKind::String); };
  // Amounts and weights are read by the commands themselves, so that a missing or unreadable one
  // is answered in the dialog's own words.
  const auto value = [](const char* key) { return optional(key, ArgKind::Any); };

  table.add({"secure_save_purchase_bill", {token, required("bill", ArgKind::Object)}, secure_save_purchase_bill});
  table.add({"secure_vendor_payment",
             {token, required("billId", ArgKind::String), value("amount"), text("mode"), text("notes")},
             secure_vendor_payment});
  table.add({"secure_receive_karigar_job",
             {token, required("jobId", ArgKind::String), value("receivedWeight"), value("labourCharge")},
             secure_receive_karigar_job});
  table.add({"secure_update_repair_status",
             {token, required("repairId", ArgKind::String), text("status"), value("actualCost")},
             secure_update_repair_status});
}

}  // namespace orv::trade
