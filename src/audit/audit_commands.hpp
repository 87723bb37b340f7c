#pragma once

namespace orv::ipc {
class CommandTable;
}

namespace orv::audit {

// log_audit_event: writes an audit row for the signed-in user of `token`.
void register_audit_commands(ipc::CommandTable& table);

}  // namespace orv::audit
