#pragma once

#include <optional>
#include <string>

#include "app/app_context.hpp"

namespace orv::ipc {
class CommandTable;
}

namespace orv::auth {

// The outcome of an admin's employee ID and PIN: the admin's user id, or the text to refuse with.
struct AdminPinCheck {
  std::optional<std::string> admin_id;
  std::string message;  // empty when granted
};

// Checks an admin's employee ID and PIN typed on `caller_id`'s screen, with the same bcrypt work
// for every refusal as sign-in, but opens no session and stamps no last_login. Wrong PINs count
// against the caller (LimitFor::AdminPinBy), never against the admin's own sign-in: nobody can
// lock the owner out by typing their ID. Granted only for an active user who `is_admin`; every
// other outcome but the caller's lock-out answers kNotAnAdmin. Takes the database lock only for
// its reads, never while hashing.
AdminPinCheck check_admin_pin(app::AppContext& app, const std::string& caller_id, const std::string& employee_id,
                              const std::string& pin);

// verify_admin_pin.
void register_admin_pin_commands(ipc::CommandTable& table);

}  // namespace orv::auth
