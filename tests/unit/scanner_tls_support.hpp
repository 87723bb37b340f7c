#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509_vfy.h>

#include "scanner_sockets.hpp"

// Talking to the scanner's secure port the way a phone's browser does once it trusts the
// certificate: TLS on 127.0.0.1, the stored certificate as the only trust anchor, its name
// checked against the address.
namespace orv::test {

class TlsSocket {
 public:
  TlsSocket(std::uint16_t port, const std::string& trusted_pem, const char* source = nullptr) {
    // OpenSSL writes to the socket itself: a server that closed first must not end the tests.
    std::signal(SIGPIPE, SIG_IGN);
    fd_ = connect_loopback(port, source);
    timeval limit{5, 0};  // a handshake the server never answers fails instead of hanging
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);

    ctx_ = SSL_CTX_new(TLS_client_method());
    SSL_CTX_set_verify(ctx_, SSL_VERIFY_PEER, nullptr);
    BIO* bio = BIO_new_mem_buf(trusted_pem.data(), static_cast<int>(trusted_pem.size()));
    X509* cert = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    if (cert) {
      X509_STORE_add_cert(SSL_CTX_get_cert_store(ctx_), cert);
      X509_free(cert);
    }
    ssl_ = SSL_new(ctx_);
    X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl_), "127.0.0.1");
    SSL_set_fd(ssl_, fd_);
    if (SSL_connect(ssl_) == 1) {
      open_ = true;
    } else {
      failure_ = X509_verify_cert_error_string(SSL_get_verify_result(ssl_));
      ERR_clear_error();
    }
  }
  ~TlsSocket() {
    if (ssl_) SSL_free(ssl_);
    if (ctx_) SSL_CTX_free(ctx_);
    if (fd_ >= 0) ::close(fd_);
  }
  TlsSocket(const TlsSocket&) = delete;
  TlsSocket& operator=(const TlsSocket&) = delete;

  bool handshaken() const { return open_; }
  const std::string& failure() const { return failure_; }
  std::string peer_fingerprint() const {
    X509* cert = SSL_get1_peer_certificate(ssl_);
    if (!cert) return {};
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    X509_digest(cert, EVP_sha256(), md, &n);
    X509_free(cert);
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned int i = 0; i < n; ++i) {
      if (i) out += ':';
      out += kHex[md[i] >> 4];
      out += kHex[md[i] & 0xF];
    }
    return out;
  }

  bool send(std::string_view bytes) {
    if (!open_) return false;
    while (!bytes.empty()) {
      const int n = SSL_write(ssl_, bytes.data(), static_cast<int>(bytes.size()));
      if (n <= 0) return false;
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
  }

  // Waits up to `limit` for more bytes; false when the server closed or nothing came.
  bool fill(std::chrono::milliseconds limit) {
    if (!open_ || closed_) return false;
    if (SSL_pending(ssl_) == 0) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, static_cast<int>(limit.count())) <= 0) {
        timed_out_ = true;
        return false;
      }
    }
    char chunk[4096];
    const int n = SSL_read(ssl_, chunk, sizeof chunk);
    if (n <= 0) {
      closed_ = true;
      ERR_clear_error();
      return false;
    }
    inbox_.append(chunk, static_cast<std::size_t>(n));
    return true;
  }

  std::string read_to_close(std::chrono::milliseconds limit = 5s) {
    while (fill(limit)) {
    }
    return std::exchange(inbox_, {});
  }

  void finish_sending() {
    if (open_) SSL_shutdown(ssl_);
  }

  std::string& inbox() { return inbox_; }
  bool closed_by_server() const { return closed_; }
  bool timed_out() const { return timed_out_; }

 private:
  int fd_ = -1;
  SSL_CTX* ctx_ = nullptr;
  SSL* ssl_ = nullptr;
  bool open_ = false;
  bool closed_ = false;
  bool timed_out_ = false;
  std::string failure_;
  std::string inbox_;
};

inline HttpReply tls_exchange(std::uint16_t port, const std::string& trusted_pem, std::string_view request) {
  TlsSocket s(port, trusted_pem);
  if (!s.handshaken()) return {};
  s.send(request);
  return parse_reply(s.read_to_close(10s));
}

using TlsWsClient = BasicWsClient<TlsSocket>;

}  // namespace orv::test
