#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>

#include "devices/printers/jobs.hpp"
#include "ipc/result.hpp"

namespace orv::platform {
class SystemPrinters;
}

// The ways bytes reach a printer. Each answers the command's sentence or its error text.
namespace orv::devices::printers {

using namespace std::chrono_literals;

// get_printers: the serial ports present.
ipc::Result list_ports(const std::filesystem::path& sys_class_tty = "/sys/class/tty",
                       const std::filesystem::path& dev = "/dev");

// list_system_printers: the installed printers, tidied.
ipc::Result list_printers(platform::SystemPrinters& printers);

// A thermal receipt's bytes: ESC @ (initialise), the text unchanged, four line feeds, GS V 0
// (full cut).
std::string receipt_bytes(std::string_view text);

// print_receipt: 9600 baud, 8N1, no flow control.
ipc::Result print_receipt(const std::string& port, std::string_view text, std::chrono::milliseconds timeout = 1s);

// print_raw to a serial port.
ipc::Result send_serial(const SerialTarget& target, std::string_view bytes, std::chrono::milliseconds timeout = 3s);

struct NetworkLimits {
  std::chrono::milliseconds connect = 5s;
  std::chrono::milliseconds send = 10s;
};

// print_raw to a raw TCP port: an address literal or a name, the first address found.
ipc::Result send_network(const NetworkTarget& target, std::string_view bytes, NetworkLimits limits = {});

// print_raw to an installed printer: a raw job named "Orvenil labels" from a temporary
// "orvenil-label-<uuid>.prn" in `temp_dir`, removed afterwards.
ipc::Result send_system(platform::SystemPrinters& printers, const SystemTarget& target, std::string_view bytes,
                        const std::filesystem::path& temp_dir);

}  // namespace orv::devices::printers
