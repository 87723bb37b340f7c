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

// Checks an admin's employee ID and PIN the way sign-in does (the same limiter, the same bcrypt
// work for every refusal) but opens no session and stamps no last_login. Granted only for an
// active user who `is_admin`; every other outcome but a lock-out answers kNotAnAdmin. Takes the
// database lock only for its reads, never while hashing.
AdminPinCheck check_admin_pin(app::AppContext& app, const std::string& employee_id, const std::string& pin);

// verify_admin_pin.
void register_admin_pin_commands(ipc::CommandTable& table);

}  // namespace orv::auth
