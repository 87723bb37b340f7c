#pragma once

namespace orv::ipc {
class CommandTable;
}

namespace orv::bills {

// The guarded bill transactions: secure_save_bill, bill_dependencies, secure_process_return,
// secure_cancel_bill, secure_delete_bill, secure_duplicate_bill, secure_save_urd_purchase,
// secure_update_urd_status, secure_move_stock, generate_sku, secure_delete_inventory_item,
// save_item_photo, secure_save_delivery_challan, generate_gstr1.
void register_bill_commands(ipc::CommandTable& table);

}  // namespace orv::bills
