#include "bills/bill_commands.hpp"

#include "bills/commands.hpp"
#include "bills/item_import.hpp"
#include "ipc/command_table.hpp"

namespace orv::bills {

void register_bill_commands(ipc::CommandTable& table) {
  using ipc::ArgKind;
  using ipc::optional;
  using ipc::required;
  const auto token = required("token", ArgKind::String);
  const auto text = [](const char* key) { return required(key, ArgKind::String); };

  table.add({"secure_save_bill",
             {token, required("billData", ArgKind::Object), optional("creditOverride", ArgKind::Object)},
             secure_save_bill});
  table.add({"bill_dependencies", {token, text("billId")}, bill_dependencies});
  table.add({"secure_process_return", {token, required("returnData", ArgKind::Object)}, secure_process_return});
  table.add({"secure_cancel_bill", {token, text("billId"), optional("reason", ArgKind::String)}, secure_cancel_bill});
  table.add({"secure_delete_bill", {token, text("billId"), optional("reason", ArgKind::String)}, secure_delete_bill});
  // These two once named their caller by user id alone; the session now decides who acts.
  table.add({"secure_duplicate_bill",
             {optional("token", ArgKind::String), optional("userId", ArgKind::String), text("originalBillId")},
             secure_duplicate_bill});
  table.add(
      {"secure_save_delivery_challan",
       {optional("token", ArgKind::String), optional("userId", ArgKind::String), required("dcData", ArgKind::Object)},
       secure_save_delivery_challan});

  table.add({"secure_save_urd_purchase", {token, required("urdData", ArgKind::Object)}, secure_save_urd_purchase});
  table.add({"secure_update_urd_status", {token, text("urdId"), text("newStatus")}, secure_update_urd_status});

  table.add({"secure_move_stock",
             {token, text("itemId"), text("movement"), text("refType"), text("refId"), text("toStatus")},
             secure_move_stock});
  table.add({"generate_sku", {token, text("categoryPrefix")}, generate_sku});
  table.add({"secure_delete_inventory_item", {token, text("itemId")}, secure_delete_inventory_item});
  table.add({"secure_import_items", {token, required("items", ArgKind::Array)}, secure_import_items});
  // Decoding and writing up to 10 MB of picture keeps the command thread free for the counter.
  table.add({"save_item_photo", {token, text("itemId"), text("dataBase64")}, save_item_photo, ipc::RunsOn::Async});

  table.add({"generate_gstr1", {token, text("startDate"), text("endDate")}, generate_gstr1});
}

}  // namespace orv::bills
