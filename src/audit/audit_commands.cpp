#include "audit/audit_commands.hpp"

#include "app/app_context.hpp"
#include "audit/audit.hpp"
#include "audit/messages.hpp"
#include "ipc/command_table.hpp"

namespace orv::audit {
namespace {

using ipc::ArgKind;
using ipc::Args;
using ipc::CommandContext;
using ipc::Result;

// The row is written in the name of the session's user. A `userId` may still be sent (older
// callers send one), but only the signed-in user's own.
Result log_audit_event(CommandContext& ctx, const Args& args) {
  const auto user = ctx.app.sessions.user_for(args.str("token"));
  if (!user) return Result::fail(kUnauthorized);
  const auto claimed = args.opt_str("userId");
  if (claimed && *claimed != *user) return Result::fail(kNotSignedInUser);

  write_audit(ctx.app.db, {*user, args.str("module"), args.str("action"), args.str("recordRef"),
                           args.str("beforeState"), args.str("afterState")});
  return nullptr;
}

}  // namespace

void register_audit_commands(ipc::CommandTable& table) {
  table.add({"log_audit_event",
             {ipc::required("token", ArgKind::String), ipc::optional("userId", ArgKind::String),
              ipc::required("module", ArgKind::String), ipc::required("action", ArgKind::String),
              ipc::required("recordRef", ArgKind::String), ipc::required("beforeState", ArgKind::String),
              ipc::required("afterState", ArgKind::String)},
             log_audit_event});
}

}  // namespace orv::audit
