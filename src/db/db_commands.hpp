#pragma once

namespace orv::ipc {
class CommandTable;
}

namespace orv::db {

// db_query and db_execute: a signed-in session runs one catalogued statement.
void register_db_commands(ipc::CommandTable& table);

}  // namespace orv::db
