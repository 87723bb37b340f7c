#pragma once

namespace orv::ipc {
class CommandTable;
}

namespace orv::trade {

// secure_save_purchase_bill, secure_vendor_payment, secure_receive_karigar_job,
// secure_update_repair_status: the purchase, karigar and repair writes that carry money or metal,
// each in one transaction with its audit row.
void register_trade_commands(ipc::CommandTable& table);

}  // namespace orv::trade
