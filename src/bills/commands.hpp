#pragma once

#include "ipc/args.hpp"
#include "ipc/context.hpp"
#include "ipc/result.hpp"

// The handlers of the bill, old-metal, stock and challan commands; bill_commands.cpp registers them.
namespace orv::bills {

using ipc::Args;
using ipc::CommandContext;
using ipc::Result;

Result secure_save_bill(CommandContext& ctx, const Args& args);

Result bill_dependencies(CommandContext& ctx, const Args& args);
Result secure_process_return(CommandContext& ctx, const Args& args);
Result secure_cancel_bill(CommandContext& ctx, const Args& args);
Result secure_delete_bill(CommandContext& ctx, const Args& args);
Result secure_duplicate_bill(CommandContext& ctx, const Args& args);

Result secure_save_urd_purchase(CommandContext& ctx, const Args& args);
Result secure_update_urd_status(CommandContext& ctx, const Args& args);

Result secure_move_stock(CommandContext& ctx, const Args& args);
Result generate_sku(CommandContext& ctx, const Args& args);
Result secure_delete_inventory_item(CommandContext& ctx, const Args& args);
Result save_item_photo(CommandContext& ctx, const Args& args);

Result secure_save_delivery_challan(CommandContext& ctx, const Args& args);

Result generate_gstr1(CommandContext& ctx, const Args& args);

}  // namespace orv::bills
