#pragma once

#include "ipc/args.hpp"
#include "ipc/context.hpp"
#include "ipc/result.hpp"

// The handlers of the purchase, vendor payment, karigar and repair commands; trade_commands.cpp
// registers them.
namespace orv::trade {

using ipc::Args;
using ipc::CommandContext;
using ipc::Result;

Result secure_save_purchase_bill(CommandContext& ctx, const Args& args);
Result secure_vendor_payment(CommandContext& ctx, const Args& args);
Result secure_receive_karigar_job(CommandContext& ctx, const Args& args);
Result secure_update_repair_status(CommandContext& ctx, const Args& args);

}  // namespace orv::trade
