#pragma once

namespace orv::ipc {
class CommandTable;
struct CommandContext;
}  // namespace orv::ipc

namespace orv::devices::scanner {

class ScannerHub;

// get_mobile_pairing_info, mobile_new_pairing_code, mobile_server_status, mobile_set_context, mobile_respond,
// mobile_approve, mobile_broadcast and the firewall commands.
void register_scanner_commands(ipc::CommandTable& table);

// The hub start-up installed; throws CommandError before that.
ScannerHub& hub_of(ipc::CommandContext& ctx);

}  // namespace orv::devices::scanner
