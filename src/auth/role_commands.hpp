#pragma once

#include <string_view>
#include <vector>

namespace orv::ipc {
class CommandTable;
}

namespace orv::auth {

// One module of the role editor's grid and the actions a role may be granted in it.
struct PermissionModule {
  std::string_view module;
  std::vector<std::string_view> actions;
};

// Every module and action a role map may hold: what the guarded commands and the catalogue's
// "-- needs:" lines ask about, and the screens' own view and export actions. save_role refuses
// anything else.
const std::vector<PermissionModule>& known_permissions();

// save_role, delete_role: changing the roles table, for active super admins only.
void register_role_commands(ipc::CommandTable& table);

}  // namespace orv::auth
