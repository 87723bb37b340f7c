#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <type_traits>
#include <variant>

#include "devices/printers/messages.hpp"
#include "devices/printers/routes.hpp"
#include "devices/printers/text.hpp"
#include "devices/scanner/text.hpp"

namespace orv::devices::printers {
namespace {

struct Address {
  sockaddr_storage storage{};
  socklen_t length = 0;
};

class Socket {
 public:
  explicit Socket(int fd) : fd_(fd) {}
  ~Socket() {
    if (fd_ >= 0) ::close(fd_);
  }
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

template <class SockAddr>
Address literal(int family, const void* raw, std::size_t raw_size, std::uint16_t port) {
  Address a;
  auto* sa = reinterpret_cast<SockAddr*>(&a.storage);
  if constexpr (std::is_same_v<SockAddr, sockaddr_in>) {
    sa->sin_family = static_cast<sa_family_t>(family);
    sa->sin_port = htons(port);
    std::memcpy(&sa->sin_addr, raw, raw_size);
  } else {
    sa->sin6_family = static_cast<sa_family_t>(family);
    sa->sin6_port = htons(port);
    std::memcpy(&sa->sin6_addr, raw, raw_size);
  }
  a.length = sizeof(SockAddr);
  return a;
}

// An IPv4 literal, else an IPv6 literal, else the first address the resolver gives.
std::variant<Address, std::string> resolve(const NetworkTarget& target) {
  const std::string host = scanner::trim_blanks(target.host);
  in_addr v4{};
  if (::inet_pton(AF_INET, host.c_str(), &v4) == 1) return literal<sockaddr_in>(AF_INET, &v4, sizeof v4, target.port);
  in6_addr v6{};
  if (::inet_pton(AF_INET6, host.c_str(), &v6) == 1) {
    return literal<sockaddr_in6>(AF_INET6, &v6, sizeof v6, target.port);
  }
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const int rc = ::getaddrinfo(host.c_str(), std::to_string(target.port).c_str(), &hints, &found);
  if (rc != 0) {
    const std::string reason = rc == EAI_SYSTEM ? std::strerror(errno) : ::gai_strerror(rc);
    return text(msg::kUnknownAddress, target.host, reason);
  }
  std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> owned(found, &::freeaddrinfo);
  if (!found) return text(msg::kNoAddress, target.host);
  Address a;
  std::memcpy(&a.storage, found->ai_addr, found->ai_addrlen);
  a.length = found->ai_addrlen;
  return a;
}

// The system's text when no connection came about within `limit`.
std::optional<std::string> connect_within(int fd, const Address& address, std::chrono::milliseconds limit) {
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address.storage), address.length) == 0) return std::nullopt;
  if (errno != EINPROGRESS) return std::strerror(errno);
  pollfd pfd{fd, POLLOUT, 0};
  int ready;
  do {
    ready = ::poll(&pfd, 1, static_cast<int>(limit.count()));
  } while (ready < 0 && errno == EINTR);
  if (ready < 0) return std::strerror(errno);
  if (ready == 0) return std::strerror(ETIMEDOUT);
  int err = 0;
  socklen_t len = sizeof err;
  if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0) return std::strerror(errno);
  if (err != 0) return std::strerror(err);
  return std::nullopt;
}

}  // namespace

ipc::Result send_network(const NetworkTarget& target, std::string_view bytes, NetworkLimits limits) {
  auto resolved = resolve(target);
  if (auto* err = std::get_if<std::string>(&resolved)) return ipc::Result::fail(*err);
  const auto& address = std::get<Address>(resolved);

  Socket sock(::socket(address.storage.ss_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  std::optional<std::string> failure;
  if (sock.fd() < 0) {
    failure = std::strerror(errno);
  } else {
    failure = connect_within(sock.fd(), address, limits.connect);
  }
  if (failure) return ipc::Result::fail(text(msg::kUnreachable, target.host, target.port, *failure));

  // From here on a blocking socket whose sends give up after the limit.
  ::fcntl(sock.fd(), F_SETFL, ::fcntl(sock.fd(), F_GETFL) & ~O_NONBLOCK);
  timeval tv{};
  tv.tv_sec = static_cast<time_t>(limits.send.count() / 1000);
  tv.tv_usec = static_cast<suseconds_t>((limits.send.count() % 1000) * 1000);
  ::setsockopt(sock.fd(), SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);  // without it, sends just wait longer

  std::size_t sent = 0;
  while (sent < bytes.size()) {
    const ssize_t n = ::send(sock.fd(), bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // The send limit ran out: the printer stopped taking data.
      const int err = errno == EAGAIN || errno == EWOULDBLOCK ? ETIMEDOUT : errno;
      return ipc::Result::fail(text(msg::kStoppedReceiving, std::strerror(err)));
    }
    if (n == 0) return ipc::Result::fail(text(msg::kStoppedReceiving, "the printer took no data"));
    sent += static_cast<std::size_t>(n);
  }
  return text(msg::kSentToHost, target.host, target.port);
}

}  // namespace orv::devices::printers
