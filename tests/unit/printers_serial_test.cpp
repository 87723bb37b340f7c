#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "core/base64.hpp"
#include "devices/printers/routes.hpp"
#include "platform/serial.hpp"
#include "support.hpp"

using namespace orv;

namespace {

using Json = nlohmann::json;
namespace fs = std::filesystem;

// A serial line on a pseudo-terminal: the program writes to `port`, the test reads at the
// other end what a printer would receive.
class PtyPrinter {
 public:
  PtyPrinter() {
    char name[256] = {};
    if (::openpty(&printer_, &line_, name, nullptr, nullptr) != 0) throw std::runtime_error("openpty failed");
    port_ = name;
    reader_ = std::thread([this] {
      char buf[4096];
      for (;;) {
        const ssize_t n = ::read(printer_, buf, sizeof buf);
        if (n <= 0) break;
        std::lock_guard lock(mutex_);
        bytes_.append(buf, static_cast<std::size_t>(n));
      }
    });
  }
  ~PtyPrinter() {
    ::close(line_);  // the reader sees the line hang up
    reader_.join();
    ::close(printer_);
  }

  const std::string& port() const { return port_; }

  // What arrived, once `size` bytes are there (or after a generous limit).
  std::string received(std::size_t size) {
    for (int i = 0; i < 500; ++i) {
      {
        std::lock_guard lock(mutex_);
        if (bytes_.size() >= size) return bytes_;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::lock_guard lock(mutex_);
    return bytes_;
  }

  // What arrived by now.
  std::string so_far() {
    std::lock_guard lock(mutex_);
    return bytes_;
  }

  // The line settings the program left on the port.
  termios line_settings() const {
    termios t{};
    ::tcgetattr(line_, &t);
    return t;
  }

 private:
  int printer_ = -1;
  int line_ = -1;  // kept open, so the line stays up between the program's opens
  std::string port_;
  std::thread reader_;
  std::mutex mutex_;
  std::string bytes_;
};

void expect_8n1_raw(const termios& t, speed_t speed) {
  EXPECT_EQ(::cfgetospeed(&t), speed);
  EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
  EXPECT_EQ(t.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
  EXPECT_EQ(t.c_iflag & (IXON | IXOFF), 0u);
  EXPECT_EQ(t.c_oflag & OPOST, 0u);  // bytes go out as they are: no LF to CR LF
}

// Commands see the ports in `listed` as the computer's serial ports.
class SerialPrinting : public test::AppTest {
 protected:
  std::vector<std::string> listed;
  std::string token = signed_in();

  void SetUp() override {
    app->serial_ports = [this] { return platform::SerialPortList{listed, std::nullopt}; };
  }
  ipc::Result call(const std::string& name, Json args) {
    args["token"] = token;
    return AppTest::call(name, std::move(args));
  }
};

TEST_F(SerialPrinting, ReceiptIsFramedAndSentAt9600) {
  PtyPrinter printer;
  listed = {printer.port()};
  const std::string text = "      ORVENIL JEWELLERS\nBill: INV-0042      12/05/2025\n";
  const auto r = call("print_receipt", {{"portName", printer.port()}, {"receiptText", text}});
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(r.value(), "Receipt printed successfully");
  const std::string expected = "\x1B\x40" + text + "\n\n\n\n" + std::string("\x1D\x56\x00", 3);
  EXPECT_EQ(printer.received(expected.size()), expected);
  expect_8n1_raw(printer.line_settings(), B9600);
}

TEST_F(SerialPrinting, RawJobAtTheGivenOrDefaultSpeed) {
  const std::string label = std::string("SIZE 50 mm,25 mm\r\nPRINT 1\r\n") + std::string("\x00\xFE", 2);
  const std::pair<Json, speed_t> cases[] = {{nullptr, B9600}, {19200, B19200}, {115200, B115200}};
  for (const auto& [baud, speed] : cases) {
    PtyPrinter printer;
    listed = {printer.port()};
    Json target{{"kind", "serial"}, {"port", printer.port()}};
    if (!baud.is_null()) target["baud"] = baud;
    const auto r = call("print_raw", {{"target", target}, {"dataBase64", base64::encode(label)}});
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_EQ(r.value(), "Sent to " + printer.port());
    EXPECT_EQ(printer.received(label.size()), label);
    expect_8n1_raw(printer.line_settings(), speed);
  }
}

TEST_F(SerialPrinting, PortsThatCannotBeOpened) {
  const auto not_a_port = dir.path() / "notes.txt";
  std::ofstream(not_a_port) << "keep me";
  const std::string missing = "/dev/ttyUSB-orvenil-missing";
  PtyPrinter printer;
  listed = {missing, not_a_port.string(), printer.port()};

  EXPECT_EQ(call("print_receipt", {{"portName", missing}, {"receiptText", "x"}}).error(),
            "Failed to open port " + missing + ": No such file or directory");
  EXPECT_EQ(call("print_raw", {{"target", {{"kind", "serial"}, {"port", missing}}}, {"dataBase64", "QQ=="}}).error(),
            "Could not open " + missing + ": No such file or directory");
  // A port name that leads to an ordinary file is refused, and the file stays as it was.
  EXPECT_EQ(call("print_raw", {{"target", {{"kind", "serial"}, {"port", not_a_port.string()}}}, {"dataBase64", "QQ=="}})
                .error(),
            "Could not open " + not_a_port.string() + ": not a serial port");
  EXPECT_EQ(call("print_receipt", {{"portName", not_a_port.string()}, {"receiptText", "x"}}).error(),
            "Failed to open port " + not_a_port.string() + ": not a serial port");
  std::ifstream in(not_a_port);
  std::string kept;
  std::getline(in, kept);
  EXPECT_EQ(kept, "keep me");

  EXPECT_EQ(call("print_raw", {{"target", {{"kind", "serial"}, {"port", printer.port()}, {"baud", 12345}}},
                               {"dataBase64", "QQ=="}})
                .error(),
            "Could not open " + printer.port() + ": 12345 baud is not a speed this port supports");
}

TEST_F(SerialPrinting, OnlyListedPortsAreWrittenTo) {
  PtyPrinter terminal;  // a terminal that is not a printer port: left exactly as it was
  const termios before = terminal.line_settings();
  listed = {"/dev/ttyUSB0"};
  const std::string refused = terminal.port() + " is not a serial port of this computer.";
  EXPECT_EQ(call("print_receipt", {{"portName", terminal.port()}, {"receiptText", "\x1B[2J"}}).error(), refused);
  EXPECT_EQ(call("print_raw", {{"target", {{"kind", "serial"}, {"port", terminal.port()}}}, {"dataBase64", "QQ=="}})
                .error(),
            refused);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(terminal.so_far(), "");
  const termios after = terminal.line_settings();
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_oflag, before.c_oflag);

  app->serial_ports = [] { return platform::SerialPortList{{}, "Permission denied"}; };
  EXPECT_EQ(call("print_receipt", {{"portName", "/dev/ttyUSB0"}, {"receiptText", "x"}}).error(),
            "Error listing ports: Permission denied");
}

// A /sys/class/tty and /dev made of plain folders and files.
struct FakeTtys {
  test::TempDir root;
  fs::path sys = root.path() / "sys";
  fs::path dev = root.path() / "dev";

  FakeTtys() {
    fs::create_directories(sys);
    fs::create_directories(dev);
  }
  void add(const std::string& name, bool device, std::optional<int> uart_type, bool node) {
    fs::create_directories(sys / name);
    if (device) fs::create_directories(sys / name / "device");
    if (uart_type) std::ofstream(sys / name / "type") << *uart_type << "\n";
    if (node) std::ofstream(dev / name) << "";
  }
};

TEST(SerialPortList, OnlyPortsWithADevice) {
  FakeTtys t;
  t.add("ttyS0", true, 4, true);
  t.add("ttyS1", true, 0, true);  // a reserved UART slot where no chip answered
  t.add("ttyS10", true, 4, true);
  t.add("ttyS2", true, 4, true);
  t.add("ttyUSB0", true, std::nullopt, true);
  t.add("ttyUSB1", true, std::nullopt, false);  // gone from /dev
  t.add("ttyACM0", true, std::nullopt, true);
  t.add("ttyACM1", false, std::nullopt, true);  // no device behind it
  t.add("tty0", true, std::nullopt, true);      // a console, not a serial port
  t.add("ttyUSBx", true, std::nullopt, true);
  t.add("rfcomm0", false, std::nullopt, true);  // a Bluetooth receipt printer: virtual, no device
  t.add("rfcomm1", false, std::nullopt, false);  // released: gone from /dev
  const auto list = platform::list_serial_ports(t.sys, t.dev);
  ASSERT_FALSE(list.error);
  const auto d = [&](const char* n) { return (t.dev / n).string(); };
  EXPECT_EQ(list.ports,
            (std::vector<std::string>{d("rfcomm0"), d("ttyACM0"), d("ttyS0"), d("ttyS2"), d("ttyS10"), d("ttyUSB0")}));

  const auto r = devices::printers::list_ports(t.sys, t.dev);
  EXPECT_EQ(r.value(), Json(list.ports));
}

TEST(SerialPortList, UnreadableListIsAnError) {
  test::TempDir root;
  const auto r = devices::printers::list_ports(root.path() / "no-sys", root.path());
  EXPECT_EQ(r.error(), "Error listing ports: No such file or directory");
}

}  // namespace
