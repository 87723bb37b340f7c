#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace orv::ipc {
class CommandTable;
}

namespace orv::backup {

// "812 bytes", "14.2 KB", "1.4 MB", "2.0 GB": decimal units, one decimal place.
std::string human_size(std::uint64_t bytes);

// Characters, not bytes: a UTF-8 sequence counts once.
std::size_t character_count(std::string_view text);

// trigger_backup and backup_drive_status.
void register_backup_commands(ipc::CommandTable& table);

}  // namespace orv::backup
