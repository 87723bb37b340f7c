#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace orv::platform {

struct SerialPortList {
  std::vector<std::string> ports;  // device paths such as /dev/ttyUSB0
  std::optional<std::string> error;
};

// The serial ports present: ttyS*, ttyUSB* and ttyACM* entries of `sys_class_tty` that are
// backed by a device (an on-board UART only when the kernel found one), whose node exists
// under `dev`. Sorted by name with numbers in numeric order (ttyS2 before ttyS10). The error
// is the system's text when `sys_class_tty` cannot be read.
SerialPortList list_serial_ports(const std::filesystem::path& sys_class_tty = "/sys/class/tty",
                                 const std::filesystem::path& dev = "/dev");

// A serial port opened raw at 8 data bits, no parity, 1 stop bit, no flow control. Every
// error is the system's text (or a short sentence where the system has none).
class SerialPort {
 public:
  static std::variant<SerialPort, std::string> open(const std::string& path, std::uint32_t baud,
                                                    std::chrono::milliseconds timeout);
  SerialPort(SerialPort&& other) noexcept;
  SerialPort& operator=(SerialPort&&) = delete;
  SerialPort(const SerialPort&) = delete;
  ~SerialPort();

  // Writes every byte, or fails once the port has taken nothing for the time-out.
  std::optional<std::string> write_all(std::string_view bytes);
  // Waits, at most the time-out, until the port has sent everything written to it.
  std::optional<std::string> drain();

 private:
  SerialPort(int fd, std::chrono::milliseconds timeout) : fd_(fd), timeout_(timeout) {}
  int fd_;
  std::chrono::milliseconds timeout_;
};

}  // namespace orv::platform
