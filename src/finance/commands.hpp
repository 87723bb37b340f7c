#pragma once

#include "ipc/args.hpp"
#include "ipc/context.hpp"
#include "ipc/result.hpp"

// The handlers of the girvi, scheme and credit collection commands; finance_commands.cpp registers them.
namespace orv::finance {

using ipc::Args;
using ipc::CommandContext;
using ipc::Result;

Result secure_girvi_payment(CommandContext& ctx, const Args& args);
Result secure_scheme_instalment(CommandContext& ctx, const Args& args);
Result secure_redeem_scheme(CommandContext& ctx, const Args& args);
Result secure_collect_credit(CommandContext& ctx, const Args& args);

}  // namespace orv::finance
