#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

// Talking to the phone scanner server the way a phone does: plain sockets on 127.0.0.1.
namespace orv::test {

using namespace std::chrono_literals;
using Json = nlohmann::json;

// Lower-case hexadecimal digits only.
inline bool is_lower_hex(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// A random (version-4) UUID as lower-case hyphenated text.
inline bool is_uuid_v4(std::string_view s) {
  if (s.size() != 36 || s[8] != '-' || s[13] != '-' || s[18] != '-' || s[23] != '-') return false;
  if (s[14] != '4' || std::string_view("89ab").find(s[19]) == std::string_view::npos) return false;
  return is_lower_hex(s.substr(0, 8)) && is_lower_hex(s.substr(9, 4)) && is_lower_hex(s.substr(14, 4)) &&
         is_lower_hex(s.substr(19, 4)) && is_lower_hex(s.substr(24));
}

// A connected TCP socket to 127.0.0.1:`port`, from the loopback address `source` when given
// (such as "127.0.0.2", to come from a different peer address).
inline int connect_loopback(std::uint16_t port, const char* source = nullptr) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) throw std::runtime_error("socket failed");
  if (source) {
    sockaddr_in from{};
    from.sin_family = AF_INET;
    if (::inet_pton(AF_INET, source, &from.sin_addr) != 1 ||
        ::bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0) {
      ::close(fd);
      throw std::runtime_error("bind failed");
    }
  }
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(port);
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    ::close(fd);
    throw std::runtime_error("connect failed");
  }
  return fd;
}

// Someone else listening on a free loopback port, until destroyed.
class TakenPort {
 public:
  TakenPort() {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd_, 1) != 0) {
      throw std::runtime_error("could not take a port");
    }
    socklen_t len = sizeof addr;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
  }
  ~TakenPort() { ::close(fd_); }
  TakenPort(const TakenPort&) = delete;
  TakenPort& operator=(const TakenPort&) = delete;
  std::uint16_t port() const { return port_; }

 private:
  int fd_ = -1;
  std::uint16_t port_ = 0;
};

// A TCP connection to 127.0.0.1, used the way a phone would use it. `source` (another
// loopback address, such as "127.0.0.2") makes it come from a different peer address.
class LoopbackSocket {
 public:
  explicit LoopbackSocket(std::uint16_t port, const char* source = nullptr) : fd_(connect_loopback(port, source)) {}
  ~LoopbackSocket() { ::close(fd_); }
  LoopbackSocket(const LoopbackSocket&) = delete;
  LoopbackSocket& operator=(const LoopbackSocket&) = delete;

  // False once the server has stopped taking bytes (it may drop a connection half-way).
  bool send(std::string_view bytes) {
    while (!bytes.empty()) {
      const ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (n <= 0) return false;
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
  }

  // Waits up to `limit` for more bytes; false when the server closed or nothing came.
  bool fill(std::chrono::milliseconds limit) {
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(limit.count())) <= 0) {
      timed_out_ = true;
      return false;
    }
    char chunk[4096];
    const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
    if (n <= 0) {
      closed_ = true;
      return false;
    }
    inbox_.append(chunk, static_cast<std::size_t>(n));
    return true;
  }

  // Everything until the server closes (or `limit` passes without a byte).
  std::string read_to_close(std::chrono::milliseconds limit = 5s) {
    while (fill(limit)) {
    }
    return std::exchange(inbox_, {});
  }

  // No more bytes from this side; the server still may answer.
  void finish_sending() { ::shutdown(fd_, SHUT_WR); }

  std::string& inbox() { return inbox_; }
  bool closed_by_server() const { return closed_; }
  bool timed_out() const { return timed_out_; }

 private:
  int fd_ = -1;
  std::string inbox_;
  bool closed_ = false;
  bool timed_out_ = false;
};

struct HttpReply {
  std::string raw;
  std::string status;  // "200 OK"
  std::vector<std::string> header_lines;
  std::string body;

  Json json() const { return Json::parse(body, nullptr, false); }
};

inline HttpReply parse_reply(std::string raw) {
  HttpReply reply;
  reply.raw = std::move(raw);
  const auto head_end = reply.raw.find("\r\n\r\n");
  if (head_end == std::string::npos) return reply;
  std::string_view head(reply.raw.data(), head_end);
  reply.body = reply.raw.substr(head_end + 4);
  std::size_t pos = 0;
  while (pos <= head.size()) {
    const auto end = head.find("\r\n", pos);
    reply.header_lines.emplace_back(head.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos));
    if (end == std::string_view::npos) break;
    pos = end + 2;
  }
  if (!reply.header_lines.empty() && reply.header_lines[0].rfind("HTTP/1.1 ", 0) == 0) {
    reply.status = reply.header_lines[0].substr(9);
  }
  return reply;
}

// Sends `request` as it stands and reads the answer until the server closes.
inline HttpReply http_exchange(std::uint16_t port, std::string_view request, const char* source = nullptr) {
  LoopbackSocket s(port, source);
  s.send(request);
  return parse_reply(s.read_to_close(10s));
}

inline std::string http_request(std::string_view method, std::string_view target, std::string_view body = {},
                                std::string_view extra_headers = {}) {
  std::string out = std::string(method) + " " + std::string(target) + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
  out += extra_headers;
  if (!body.empty()) out += "Content-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) + "\r\n";
  out += "\r\n";
  out += body;
  return out;
}

// A WebSocket client with just enough of RFC 6455 for the tests: masked frames out, frames in,
// pings answered. `Transport` is a connection like LoopbackSocket (send, fill, inbox,
// read_to_close, finish_sending), made from the arguments after the target.
template <class Transport>
class BasicWsClient {
 public:
  template <class... A>
  explicit BasicWsClient(const std::string& target, A&&... transport) : socket_(std::forward<A>(transport)...) {
    socket_.send("GET " + target +
                 " HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                 "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n");
    auto& in = socket_.inbox();
    while (in.find("\r\n\r\n") == std::string::npos) {
      if (!socket_.fill(5s)) break;
    }
    const auto end = in.find("\r\n\r\n");
    if (end == std::string::npos) return;
    std::string head = in.substr(0, end + 4);
    in.erase(0, end + 4);
    if (head.rfind("HTTP/1.1 101", 0) == 0) {
      open_ = true;
    } else {  // a refusal: its body follows
      reply_ = parse_reply(head + socket_.read_to_close(5s));
    }
  }

  bool open() const { return open_; }
  const HttpReply& refusal() const { return reply_; }
  // The status code and reason of the server's close frame, once one came.
  std::optional<std::pair<int, std::string>> close_frame() const {
    if (!close_payload_ || close_payload_->size() < 2) return std::nullopt;
    const int code = (static_cast<unsigned char>((*close_payload_)[0]) << 8) | static_cast<unsigned char>((*close_payload_)[1]);
    return std::pair{code, close_payload_->substr(2)};
  }

  void send_text(std::string_view text) { send_frame(0x1, text); }
  void send_binary(std::string_view bytes) { send_frame(0x2, bytes); }
  void send_json(const Json& j) { send_text(j.dump()); }

  // The next text message, or nothing when the connection ends or none comes within `limit`.
  std::optional<std::string> next_text(std::chrono::milliseconds limit = 5s) {
    std::string message;
    for (;;) {
      auto frame = next_frame(limit);
      if (!frame) return std::nullopt;
      auto [fin, opcode, payload] = std::move(*frame);
      if (opcode == 0x9) {
        send_frame(0xA, payload);
        continue;
      }
      if (opcode == 0x8) {
        close_payload_ = payload;
        return std::nullopt;
      }
      if (opcode == 0xA) continue;
      message += payload;
      if (fin) return message;
    }
  }

  std::optional<Json> next_json(std::chrono::milliseconds limit = 5s) {
    auto text = next_text(limit);
    if (!text) return std::nullopt;
    return Json::parse(*text, nullptr, false);
  }

  // The closing handshake as a phone does it: close frame out, the server's close frame in,
  // then the end of the connection.
  void close() {
    send_frame(0x8, std::string("\x03\xe8", 2));
    while (next_text(5s)) {
    }
    socket_.finish_sending();
  }

 private:
  struct Frame {
    bool fin;
    int opcode;
    std::string payload;
  };

  bool need(std::size_t n, std::chrono::milliseconds limit) {
    while (socket_.inbox().size() < n) {
      if (!socket_.fill(limit)) return false;
    }
    return true;
  }

  std::optional<Frame> next_frame(std::chrono::milliseconds limit) {
    auto& in = socket_.inbox();
    if (!need(2, limit)) return std::nullopt;
    const auto b0 = static_cast<unsigned char>(in[0]), b1 = static_cast<unsigned char>(in[1]);
    std::size_t len = b1 & 0x7F, at = 2;
    if (len == 126) {
      if (!need(4, limit)) return std::nullopt;
      len = (static_cast<unsigned char>(in[2]) << 8) | static_cast<unsigned char>(in[3]);
      at = 4;
    } else if (len == 127) {
      if (!need(10, limit)) return std::nullopt;
      len = 0;
      for (int i = 2; i < 10; ++i) len = (len << 8) | static_cast<unsigned char>(in[i]);
      at = 10;
    }
    if (!need(at + len, limit)) return std::nullopt;
    Frame f{(b0 & 0x80) != 0, b0 & 0x0F, in.substr(at, len)};
    in.erase(0, at + len);
    return f;
  }

  void send_frame(int opcode, std::string_view payload) {
    std::string frame;
    frame += static_cast<char>(0x80 | opcode);
    if (payload.size() < 126) {
      frame += static_cast<char>(0x80 | payload.size());
    } else if (payload.size() <= 0xFFFF) {
      frame += static_cast<char>(0x80 | 126);
      frame += static_cast<char>(payload.size() >> 8);
      frame += static_cast<char>(payload.size() & 0xFF);
    } else {
      frame += static_cast<char>(0x80 | 127);
      for (int shift = 56; shift >= 0; shift -= 8) frame += static_cast<char>((payload.size() >> shift) & 0xFF);
    }
    const char mask[4] = {0x12, 0x34, 0x56, 0x78};
    frame.append(mask, 4);
    for (std::size_t i = 0; i < payload.size(); ++i) frame += static_cast<char>(payload[i] ^ mask[i % 4]);
    socket_.send(frame);
  }

  Transport socket_;
  bool open_ = false;
  HttpReply reply_;
  std::optional<std::string> close_payload_;
};

class WsClient : public BasicWsClient<LoopbackSocket> {
 public:
  WsClient(std::uint16_t port, const std::string& target, const char* source = nullptr)
      : BasicWsClient<LoopbackSocket>(target, port, source) {}
};

}  // namespace orv::test
