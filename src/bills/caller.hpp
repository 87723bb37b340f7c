#pragma once

#include <string>

#include "auth/permissions.hpp"
#include "ipc/args.hpp"
#include "ipc/context.hpp"

namespace orv::bills {

// The caller of a command that also names its user by `userId`: the session's user, who must
// hold the permission. An unknown or missing `token` is refused with the session text; a `userId`
// that is sent and names someone else is refused with `denial`, so nobody acts in another's name.
std::string session_caller(ipc::CommandContext& ctx, const ipc::Args& args, const auth::Need& need,
                           const std::string& denial);

}  // namespace orv::bills
