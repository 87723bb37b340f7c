#include "bills/caller.hpp"

#include "app/app_context.hpp"
#include "auth/identity.hpp"
#include "bills/messages.hpp"
#include "core/error.hpp"

namespace orv::bills {

std::string session_caller(ipc::CommandContext& ctx, const ipc::Args& args, const auth::Need& need,
                           const std::string& denial) {
  const auto token = args.opt_str("token");
  if (!token) throw CommandError(msg::kInvalidSession);
  std::string user = auth::user_for_token(ctx.app.sessions, *token, msg::kInvalidSession);
  if (const auto named = args.opt_str("userId"); named && *named != user) throw CommandError(denial);
  auth::guard_user(ctx.app, user, need, denial);
  return user;
}

}  // namespace orv::bills
