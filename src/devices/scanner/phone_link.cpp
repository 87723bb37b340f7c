/*
 * Builds the secure port's TLS context from an in-memory PEM identity, setting protocol and
 * session limits before loading the certificate chain and key.
 */
#include "devices/scanner/phone_link.hpp"

#include <openssl/ssl.h>

namespace orv::devices::scanner::detail {

boost::asio::ssl::context tls_server_context(const TlsIdentity& identity) {
  namespace ssl = boost::asio::ssl;
  ssl::context context(ssl::context::tls_server);
  context.set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 | ssl::context::no_sslv3 |
                      ssl::context::no_tlsv1 | ssl::context::no_tlsv1_1 | ssl::context::single_dh_use);
  SSL_CTX* native = context.native_handle();
  SSL_CTX_set_min_proto_version(native, TLS1_2_VERSION);
  SSL_CTX_set_options(native, SSL_OP_NO_TICKET | SSL_OP_NO_RENEGOTIATION);
  // Under TLS 1.3, SSL_OP_NO_TICKET alone still lets OpenSSL send stateful tickets; a count of
  // zero stops those too.
  SSL_CTX_set_num_tickets(native, 0);
  SSL_CTX_set_session_cache_mode(native, SSL_SESS_CACHE_OFF);
  context.use_certificate_chain(boost::asio::buffer(identity.certificate_pem));
  // Loaded after the certificate so that OpenSSL checks the key against it; a mismatch throws
  // here, not at a phone's handshake.
  context.use_private_key(boost::asio::buffer(identity.key_pem), ssl::context::pem);
  return context;
}

}  // namespace orv::devices::scanner::detail
