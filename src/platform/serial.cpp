#include "platform/serial.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <thread>
#include <utility>

#include <fmt/format.h>

namespace orv::platform {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::string system_text(int err) { return std::strerror(err); }

bool is_serial_name(const std::string& name) {
  for (const char* prefix : {"ttyS", "ttyUSB", "ttyACM", "rfcomm"}) {
    const std::size_t n = std::strlen(prefix);
    if (name.size() > n && name.compare(0, n, prefix) == 0 &&
        std::all_of(name.begin() + static_cast<std::ptrdiff_t>(n), name.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      return true;
    }
  }
  return false;
}

// The kernel lists every legacy UART slot it reserved; "type" 0 means no chip answered there.
bool uart_found(const fs::path& entry) {
  std::ifstream type(entry / "type");
  int value = -1;
  if (!(type >> value)) return true;  // not a legacy UART: the device link is enough
  return value != 0;
}

// "ttyS10" after "ttyS2": the prefix by text, then the number by value.
bool port_order(const std::string& a, const std::string& b) {
  const auto split = [](const std::string& s) {
    const auto digits = s.find_first_of("0123456789");
    return std::pair(s.substr(0, digits), std::stoul(s.substr(digits)));
  };
  return split(a) < split(b);
}

std::optional<speed_t> speed_for(std::uint32_t baud) {
  static const std::pair<std::uint32_t, speed_t> kSpeeds[] = {
      {1200, B1200},       {2400, B2400},       {4800, B4800},       {9600, B9600},       {19200, B19200},
      {38400, B38400},     {57600, B57600},     {115200, B115200},   {230400, B230400},   {460800, B460800},
      {500000, B500000},   {576000, B576000},   {921600, B921600},   {1000000, B1000000}, {1500000, B1500000},
      {2000000, B2000000}, {3000000, B3000000}, {4000000, B4000000}, {300, B300},         {600, B600}};
  for (const auto& [rate, speed] : kSpeeds) {
    if (rate == baud) return speed;
  }
  return std::nullopt;
}

int remaining_ms(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

}  // namespace

SerialPortList list_serial_ports(const fs::path& sys_class_tty, const fs::path& dev) {
  SerialPortList out;
  std::error_code ec;
  fs::directory_iterator it(sys_class_tty, ec);
  if (ec) {
    out.error = ec.message();
    return out;
  }
  std::vector<std::string> names;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (!is_serial_name(name)) continue;
    std::error_code probe;
    // A Bluetooth printer bound with rfcomm is a virtual tty: it has no device behind it.
    const bool bluetooth = name.starts_with("rfcomm");
    if (!bluetooth && (!fs::exists(it->path() / "device", probe) || !uart_found(it->path()))) continue;
    if (!fs::exists(dev / name, probe)) continue;
    names.push_back(name);
  }
  if (ec) {
    out.error = ec.message();
    return out;
  }
  std::sort(names.begin(), names.end(), port_order);
  for (const auto& name : names) out.ports.push_back((dev / name).string());
  return out;
}

std::variant<SerialPort, std::string> SerialPort::open(const std::string& path, std::uint32_t baud,
                                                       std::chrono::milliseconds timeout) {
  const auto speed = speed_for(baud);
  if (!speed) return fmt::format("{} baud is not a speed this port supports", baud);

  // Non-blocking, so a port waiting for a carrier cannot hold the open; the writes poll.
  const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return system_text(errno);
  SerialPort port(fd, timeout);

  // Only a terminal device is written to: a port name must never lead to an ordinary file.
  struct stat st {};
  if (::fstat(fd, &st) != 0) return system_text(errno);
  termios tio{};
  if (!S_ISCHR(st.st_mode) || ::tcgetattr(fd, &tio) != 0) return std::string("not a serial port");
  // One job at a time on a port, as on systems where ports are exclusive.
  if (::ioctl(fd, TIOCEXCL) != 0) return system_text(errno);

  ::cfmakeraw(&tio);
  tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB | CRTSCTS);
  tio.c_cflag |= CS8 | CLOCAL | CREAD;
  tio.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
  tio.c_cc[VMIN] = 0;
  tio.c_cc[VTIME] = static_cast<cc_t>(std::min<long long>(255, (timeout.count() + 99) / 100));
  if (::cfsetispeed(&tio, *speed) != 0 || ::cfsetospeed(&tio, *speed) != 0) return system_text(errno);
  if (::tcsetattr(fd, TCSANOW, &tio) != 0) return system_text(errno);
  return port;
}

SerialPort::SerialPort(SerialPort&& other) noexcept : fd_(std::exchange(other.fd_, -1)), timeout_(other.timeout_) {}

SerialPort::~SerialPort() {
  if (fd_ < 0) return;
  ::ioctl(fd_, TIOCNXCL);  // the claim would outlast us while anyone else holds the port open
  ::close(fd_);
}

std::optional<std::string> SerialPort::write_all(std::string_view bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    const ssize_t n = ::write(fd_, bytes.data() + sent, bytes.size() - sent);
    if (n > 0) {
      sent += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return system_text(errno);
    pollfd pfd{fd_, POLLOUT, 0};
    const int ready = ::poll(&pfd, 1, static_cast<int>(timeout_.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) return system_text(errno);
    if (ready == 0) return std::string("the port took nothing within the time-out");
    if (pfd.revents & (POLLERR | POLLHUP | POLLNVAL)) return std::string("the port was closed");
  }
  return std::nullopt;
}

std::optional<std::string> SerialPort::drain() {
  const auto deadline = Clock::now() + timeout_;
  for (;;) {
    int queued = 0;
    if (::ioctl(fd_, TIOCOUTQ, &queued) != 0) return system_text(errno);
    if (queued <= 0) return std::nullopt;
    if (remaining_ms(deadline) == 0) return std::string("the port did not send everything within the time-out");
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

}  // namespace orv::platform
