// The serial routes (receipts and raw jobs) and the two listings.
#include <variant>

#include "devices/printers/messages.hpp"
#include "devices/printers/printer_names.hpp"
#include "devices/printers/routes.hpp"
#include "devices/printers/text.hpp"
#include "platform/cups_printers.hpp"
#include "platform/serial.hpp"

namespace orv::devices::printers {

ipc::Result list_ports(const std::filesystem::path& sys_class_tty, const std::filesystem::path& dev) {
  auto found = platform::list_serial_ports(sys_class_tty, dev);
  if (found.error) return ipc::Result::fail(text(msg::kListPortsFailed, *found.error));
  return found.ports;
}

ipc::Result list_printers(platform::SystemPrinters& printers) {
  auto names = printers.names();
  if (auto* err = std::get_if<std::string>(&names)) return ipc::Result::fail(text(msg::kListPrintersFailed, *err));
  return tidy_printer_names(std::get<std::vector<std::string>>(std::move(names)));
}

std::string receipt_bytes(std::string_view body) {
  std::string bytes = "\x1B\x40";
  bytes += body;
  bytes += "\n\n\n\n";
  bytes += std::string("\x1D\x56\x00", 3);
  return bytes;
}

ipc::Result print_receipt(const std::string& port, std::string_view body, std::chrono::milliseconds timeout) {
  auto opened = platform::SerialPort::open(port, 9600, timeout);
  if (auto* err = std::get_if<std::string>(&opened)) return ipc::Result::fail(text(msg::kReceiptOpenFailed, port, *err));
  auto& serial = std::get<platform::SerialPort>(opened);
  if (auto err = serial.write_all(receipt_bytes(body))) return ipc::Result::fail(text(msg::kReceiptWriteFailed, *err));
  return std::string(msg::kReceiptPrinted);
}

ipc::Result send_serial(const SerialTarget& target, std::string_view bytes, std::chrono::milliseconds timeout) {
  auto opened = platform::SerialPort::open(target.port, target.baud, timeout);
  if (auto* err = std::get_if<std::string>(&opened)) {
    return ipc::Result::fail(text(msg::kSerialOpenFailed, target.port, *err));
  }
  auto& serial = std::get<platform::SerialPort>(opened);
  auto err = serial.write_all(bytes);
  if (!err) err = serial.drain();
  if (err) return ipc::Result::fail(text(msg::kSerialWriteFailed, target.port, *err));
  return text(msg::kSentTo, target.port);
}

}  // namespace orv::devices::printers
