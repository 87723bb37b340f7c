#pragma once

namespace orv::ipc {
class CommandTable;
}

namespace orv::auth {

// setup_status, setup_super_admin, login, session_check, logout, save_user.
void register_user_commands(ipc::CommandTable& table);

}  // namespace orv::auth
