/*
 * Runs the print_raw command against a real TCP listener on the loopback address and compares the
 * bytes that arrive with those sent. FakeNetworkPrinter plays the printer in two ways: with a
 * reader thread that collects one connection until the sender closes it, or with no reader, so a
 * connection stays queued or is held unread. The first way serves the tests of successful sending;
 * the second serves those on refused ports, stalled printers and data that must not be sent. The
 * final tests need no printer and check how a target is decoded, including its defaults and error
 * texts.
 */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <thread>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "core/base64.hpp"
#include "devices/printers/routes.hpp"
#include "support.hpp"

using namespace orv;
using namespace orv::devices::printers;

namespace {

using Json = nlohmann::json;

// A printer on a raw TCP port: takes one connection and keeps every byte until it closes.
class FakeNetworkPrinter {
 public:
  // Port 0 lets the system pick a free one, which port() then reports. If binding or listening
  // fails, no thread starts and listening() is false, so callers check that before going on.
  explicit FakeNetworkPrinter(int family = AF_INET, std::uint16_t port = 0, bool reads = true) {
    fd_ = ::socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int one = 1;
    ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    // Large enough for an address of either family; len tells bind which part is in use.
    sockaddr_storage ss{};
    socklen_t len = 0;
    if (family == AF_INET) {
      auto* a = reinterpret_cast<sockaddr_in*>(&ss);
      a->sin_family = AF_INET;
      a->sin_port = htons(port);
      a->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      len = sizeof *a;
    } else {
      auto* a = reinterpret_cast<sockaddr_in6*>(&ss);
      a->sin6_family = AF_INET6;
      a->sin6_port = htons(port);
      a->sin6_addr = in6addr_loopback;
      len = sizeof *a;
    }
    // Set before listen, because accepted connections take their buffer size from the listening
    // socket.
    if (!reads) {
      // A printer that stops taking data should fill up soon.
      int small = 4096;
      ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    }
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&ss), len) != 0 || ::listen(fd_, 4) != 0) {
      ::close(fd_);
      fd_ = -1;
      return;
    }
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&ss), &len);
    // Read back from the socket, since a request for port 0 does not say which port was given.
    port_ = ntohs(family == AF_INET ? reinterpret_cast<sockaddr_in*>(&ss)->sin_port
                                    : reinterpret_cast<sockaddr_in6*>(&ss)->sin6_port);
    if (reads) reader_ = std::thread([this] { serve(); });
  }
  ~FakeNetworkPrinter() {
    // Shutting down the listener wakes a reader still blocked in accept4, so the join can finish
    // when nobody ever connected. The descriptor is closed after the join, so the thread cannot be
    // left using a number that has been given out again.
    if (fd_ >= 0) ::shutdown(fd_, SHUT_RDWR);
    if (reader_.joinable()) reader_.join();
    if (fd_ >= 0) ::close(fd_);
    for (int c : held_) ::close(c);
  }

  bool listening() const { return fd_ >= 0; }
  std::uint16_t port() const { return port_; }

  // Everything received, once the sender has closed.
  std::string received() {
    // Blocks until a sender has connected and closed, so call it after the send. The join also
    // orders the reader's writes before this read; bytes_ has no lock.
    if (reader_.joinable()) reader_.join();
    return bytes_;
  }

  // True when a connection is waiting (nothing has read it).
  bool has_caller() const {
    // A listening socket is readable when a connection is queued. The zero timeout makes this a
    // look at the present moment, not a wait.
    pollfd p{fd_, POLLIN, 0};
    return ::poll(&p, 1, 0) > 0;
  }

  // Accepts a connection and never reads from it.
  void accept_and_hold() {
    // Blocks until someone connects. The connection is kept open in held_, so the sender meets a
    // full buffer and not a closed peer.
    const int c = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (c >= 0) held_.push_back(c);
  }

 private:
  void serve() {
    const int c = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (c < 0) return;
    char buf[65536];
    for (;;) {
      const ssize_t n = ::recv(c, buf, sizeof buf, 0);
      // Zero means the sender closed and a negative value is an error; both end the collection.
      if (n <= 0) break;
      bytes_.append(buf, static_cast<std::size_t>(n));
    }
    ::close(c);
  }

  int fd_ = -1;
  std::uint16_t port_ = 0;
  std::thread reader_;
  std::string bytes_;
  std::vector<int> held_;
};

class PrintRawNetwork : public test::AppTest {
 protected:
  ipc::Result send(Json target, const std::string& bytes) {
    return call("print_raw", {{"token", signed_in()}, {"target", std::move(target)}, {"dataBase64", base64::encode(bytes)}});
  }
};

// The last three bytes are not text, and the length keeps the leading zero byte. They would expose
// any step that treated the job as a C string or as UTF-8.
const std::string kLabel = std::string("SIZE 50 mm,25 mm\r\nCLS\r\nTEXT 10,10,\"3\",0,1,1,\"RING 22K\"\r\nPRINT 1\r\n") +
                           std::string("\x00\xFF\x1B", 3);

TEST_F(PrintRawNetwork, SendsTheBytesUnchanged) {
  struct Case {
    std::string host;
    int family;
  } cases[] = {
      {"127.0.0.1", AF_INET},
      {"  127.0.0.1\t", AF_INET},  // blanks only around the address: repeated in the answer as given
      {"localhost", AF_INET},
      {"::1", AF_INET6},
  };
  for (const auto& c : cases) {
    // Each address gets its own listener, because "::1" is reached only through an IPv6 socket.
    FakeNetworkPrinter printer(c.family);
    if (!printer.listening()) {
      ADD_FAILURE() << "cannot listen for " << c.host;
      continue;
    }
    const auto r = send({{"kind", "network"}, {"host", c.host}, {"port", printer.port()}}, kLabel);
    ASSERT_TRUE(r.ok()) << c.host << ": " << r.error();
    EXPECT_EQ(r.value(), fmt::format("Sent to {}:{}", c.host, printer.port()));
    EXPECT_EQ(printer.received(), kLabel) << c.host;
  }
}

TEST_F(PrintRawNetwork, PortDefaultsTo9100) {
  // The default can be tested only on the real port 9100, so the test is skipped when another
  // program holds it.
  FakeNetworkPrinter printer(AF_INET, 9100);
  if (!printer.listening()) GTEST_SKIP() << "port 9100 is taken on this machine";
  const auto r = send({{"kind", "network"}, {"host", "127.0.0.1"}}, "^XA^FDHello^FS^XZ");
  EXPECT_EQ(r.value(), "Sent to 127.0.0.1:9100");
  EXPECT_EQ(printer.received(), "^XA^FDHello^FS^XZ");
}

TEST_F(PrintRawNetwork, FailureTexts) {
  // A port nobody listens on: open one, note it, close it.
  std::uint16_t closed_port = 0;
  {
    // Made without a reader, since nobody will connect. Its destructor at the end of the block
    // frees the port.
    FakeNetworkPrinter gone(AF_INET, 0, false);
    closed_port = gone.port();
  }
  const auto refused = send({{"kind", "network"}, {"host", "127.0.0.1"}, {"port", closed_port}}, "x");
  EXPECT_EQ(refused.error(), fmt::format("Could not reach the printer at 127.0.0.1:{} ({}). Check it is on and on the "
                                         "same network.",
                                         closed_port, std::strerror(ECONNREFUSED)));

  const auto unknown = send({{"kind", "network"}, {"host", " no-such-printer.invalid "}}, "x");
  // Names under .invalid never resolve. The resolver's own wording varies between systems, so only
  // the start is compared, with the blanks around the host kept as given.
  EXPECT_TRUE(unknown.error().starts_with("Unknown printer address  no-such-printer.invalid : ")) << unknown.error();
}

TEST_F(PrintRawNetwork, PrinterThatStopsTakingData) {
  FakeNetworkPrinter printer(AF_INET, 0, false);
  // accept_and_hold blocks until the sender connects, so it needs its own thread beside the send
  // below.
  std::thread taker([&] { printer.accept_and_hold(); });
  // More than the two sides' socket buffers hold, with a short send limit instead of 10 s.
  const std::string big(64 << 20, 'x');
  // Called directly and not through the command, so that the limits can be passed in. The 64 MiB
  // job fills the buffers, and then the 200 ms limit runs out.
  const auto r = send_network({"127.0.0.1", printer.port()}, big, {std::chrono::seconds(5), std::chrono::milliseconds(200)});
  taker.join();
  EXPECT_EQ(r.error(), std::string("Printer stopped receiving: ") + std::strerror(ETIMEDOUT));
}

TEST_F(PrintRawNetwork, BadDataIsRefusedBeforeAnythingIsSent) {
  // Without a reader, a connection would stay queued where has_caller can see it.
  FakeNetworkPrinter printer(AF_INET, 0, false);
  const auto r = call("print_raw", {{"token", signed_in()}, {"target", {{"kind", "network"}, {"host", "127.0.0.1"}, {"port", printer.port()}}},
                                    {"dataBase64", "%%%"}});
  ASSERT_FALSE(r.ok());
  EXPECT_TRUE(r.error().starts_with("Invalid print data: ")) << r.error();
  // The decoder's reason must follow the prefix, whatever its wording.
  EXPECT_GT(r.error().size(), std::string("Invalid print data: ").size());
  EXPECT_FALSE(printer.has_caller());
}

TEST_F(PrintRawNetwork, TargetsThatDoNotDecode) {
  // Each row has one fault in the target: a missing key, an unknown kind, a number out of range or
  // a value of the wrong type. The key port is a number for network but a path for serial.
  const std::pair<Json, std::string> cases[] = {
      {{{"host", "10.0.0.5"}}, "command print_raw missing required key kind"},
      {{{"kind", "usb"}, {"host", "10.0.0.5"}},
       "invalid args `kind` for command `print_raw`: unknown variant `usb`, expected one of `system`, `network`, `serial`"},
      {{{"kind", "network"}}, "command print_raw missing required key host"},
      {{{"kind", "network"}, {"host", "10.0.0.5"}, {"port", 70000}},
       "invalid args `port` for command `print_raw`: invalid value: integer `70000`, expected a port number from 0 to "
       "65535"},
      {{{"kind", "network"}, {"host", "10.0.0.5"}, {"port", "9100"}},
       "invalid args `port` for command `print_raw`: invalid type: string \"9100\", expected an integer"},
      {{{"kind", "system"}}, "command print_raw missing required key printer"},
      {{{"kind", "serial"}, {"baud", 9600}}, "command print_raw missing required key port"},
      {{{"kind", "serial"}, {"port", "/dev/ttyUSB0"}, {"baud", -1}},
       "invalid args `baud` for command `print_raw`: invalid value: integer `-1`, expected a baud rate from 0 to "
       "4294967295"},
  };
  for (const auto& [target, error] : cases) {
    // "QQ==" is valid Base64 for the letter A, so the error can come only from the target.
    EXPECT_EQ(call("print_raw", {{"token", signed_in()}, {"target", target}, {"dataBase64", "QQ=="}}).error(), error) << target.dump();
  }
  // Decoding the target comes first, before the data is looked at.
  EXPECT_EQ(call("print_raw", {{"token", signed_in()}, {"target", {{"kind", "fax"}}}, {"dataBase64", "%%%"}}).error(),
            "invalid args `kind` for command `print_raw`: unknown variant `fax`, expected one of `system`, `network`, "
            "`serial`");
}

TEST(RawTargets, Defaults) {
  const auto net = std::get<NetworkTarget>(decode_raw_target("print_raw", {{"kind", "network"}, {"host", "p1"}}));
  EXPECT_EQ(net.port, 9100);
  // An explicit null for baud counts as absent and gives 9600.
  const auto serial = std::get<SerialTarget>(
      decode_raw_target("print_raw", {{"kind", "serial"}, {"port", "/dev/ttyUSB0"}, {"baud", nullptr}}));
  EXPECT_EQ(serial.baud, 9600u);
  EXPECT_EQ(std::get<SystemTarget>(decode_raw_target("print_raw", {{"kind", "system"}, {"printer", "TSC"}})).printer,
            "TSC");
}

}  // namespace
