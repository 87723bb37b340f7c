#pragma once

namespace orv::ipc {
class CommandTable;
}

namespace orv::devices::printers {

// get_printers, list_system_printers, print_receipt, print_raw and print_html.
void register_printer_commands(ipc::CommandTable& table);

}  // namespace orv::devices::printers
