/*
 * Lets start-up code add the live rate commands to a command table.
 */
#pragma once

namespace orv::ipc {
class CommandTable;
}

namespace orv::devices::bullion {

// fetch_live_bullion_feed.
void register_bullion_commands(ipc::CommandTable& table);

}  // namespace orv::devices::bullion
