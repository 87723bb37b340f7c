#pragma once

namespace orv::ipc {
class CommandTable;
}

namespace orv::devices::firewall {

// mobile_firewall_status and mobile_fix_firewall.
void register_firewall_commands(ipc::CommandTable& table);

}  // namespace orv::devices::firewall
