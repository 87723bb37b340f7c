#pragma once

namespace orv::ipc {
class CommandTable;
}

namespace orv::app {

// greet and save_binary_file.
void register_host_commands(ipc::CommandTable& table);

}  // namespace orv::app
