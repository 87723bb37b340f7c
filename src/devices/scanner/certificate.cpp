/*
 * Keeps a self-signed TLS server certificate and its private key as two PEM files, reusing the
 * stored pair while it passes the checks and otherwise making a new one. Loading reads both files,
 * tests them up to their expiry, and on a refusal generates, signs and saves a fresh pair before
 * handing it out. Generation reports failure by throwing, which loading turns into an error text;
 * the file helpers return optionals instead.
 */
#include "devices/scanner/certificate.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <memory>
#include <stdexcept>

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include "core/random.hpp"

namespace orv::devices::scanner {
namespace {

namespace fs = std::filesystem;

// One overload per OpenSSL type lets Owned pick the matching free function at compile time, so
// early returns and throws release what was made.
struct Free {
  void operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); }
  void operator()(X509* p) const { X509_free(p); }
  void operator()(BIO* p) const { BIO_free(p); }
  void operator()(BIGNUM* p) const { BN_free(p); }
  void operator()(ASN1_INTEGER* p) const { ASN1_INTEGER_free(p); }
  void operator()(X509_EXTENSION* p) const { X509_EXTENSION_free(p); }
};
template <class T>
using Owned = std::unique_ptr<T, Free>;

constexpr std::size_t kMaxPemBytes = 64 * 1024;

// The last OpenSSL error as text, for messages.
std::string openssl_error(const char* what) {
  // Takes the earliest queued error, then the rest are dropped so that a later message cannot
  // describe a stale failure.
  const unsigned long code = ERR_get_error();
  ERR_clear_error();
  if (code == 0) return what;
  std::array<char, 256> text{};
  ERR_error_string_n(code, text.data(), text.size());
  return std::string(what) + " (" + text.data() + ")";
}

// The BIO reads the caller's bytes in place without copying them, so the text must outlive it.
Owned<BIO> memory_of(std::string_view text) {
  return Owned<BIO>(BIO_new_mem_buf(text.data(), static_cast<int>(text.size())));
}

Owned<X509> read_certificate(std::string_view pem) {
  auto bio = memory_of(pem);
  if (!bio) return nullptr;
  Owned<X509> cert(PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr));
  // A failed parse leaves entries in the thread's error queue, which the next openssl_error would
  // otherwise report as its own.
  ERR_clear_error();
  return cert;
}

Owned<EVP_PKEY> read_key(std::string_view pem) {
  auto bio = memory_of(pem);
  if (!bio) return nullptr;
  // No passphrase: a key that asks for one does not read.
  Owned<EVP_PKEY> key(PEM_read_bio_PrivateKey(bio.get(), nullptr, [](char*, int, int, void*) { return 0; }, nullptr));
  ERR_clear_error();
  return key;
}

// The void pointer lets one function serve certificates and keys. The bytes belong to the BIO, so
// they are copied out before it is freed.
std::string pem_of(int (*write)(BIO*, void*), void* object) {
  Owned<BIO> bio(BIO_new(BIO_s_mem()));
  if (!bio || write(bio.get(), object) != 1) throw std::runtime_error(openssl_error("could not write PEM"));
  char* data = nullptr;
  const long size = BIO_get_mem_data(bio.get(), &data);
  return std::string(data, static_cast<std::size_t>(size));
}

// SHA-256 of the certificate's DER form as 32 upper-case hex pairs joined by colons, 95 characters
// in all; a byte 0x0A becomes "0A". Empty when the digest fails.
std::string fingerprint_of(X509* cert) {
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int size = 0;
  if (X509_digest(cert, EVP_sha256(), digest.data(), &size) != 1) return {};
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned int i = 0; i < size; ++i) {
    if (i) out += ':';
    out += kHex[digest[i] >> 4];
    out += kHex[digest[i] & 0xF];
  }
  return out;
}

// The certificate is passed as both issuer and subject because it signs itself. The "hash" value
// is computed from the subject's public key, so that key must be set first. X509_add_ext stores a
// copy, so the extension is still freed here.
void add_extension(X509* cert, int nid, const std::string& value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
  Owned<X509_EXTENSION> ext(X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.c_str()));
  if (!ext || X509_add_ext(cert, ext.get(), -1) != 1) throw std::runtime_error(openssl_error("could not name the certificate"));
}

bool is_ipv4(const std::string& text) {
  in_addr addr{};
  return ::inet_pton(AF_INET, text.c_str(), &addr) == 1;
}

// A file of the pair: its text, and whether anyone but this user may read or change it.
struct StoredFile {
  std::string text;
  bool others_may_read = false;
};

// Size and mode come from the open descriptor, so they describe the very file being read. A
// missing file, a link, a non-regular file or one above kMaxPemBytes gives nothing.
std::optional<StoredFile> read_stored(const fs::path& file) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return std::nullopt;
  StoredFile out;
  struct stat st {};
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= 0 &&
            static_cast<std::size_t>(st.st_size) <= kMaxPemBytes;
  if (ok) {
    // Any group or other bit counts, not just reading: 0640 leaves 0040 and sets the flag, 0600
    // leaves 0.
    out.others_may_read = (st.st_mode & (S_IRWXG | S_IRWXO)) != 0;
    out.text.resize(static_cast<std::size_t>(st.st_size));
    std::size_t done = 0;
    while (ok && done < out.text.size()) {
      const ssize_t n = ::read(fd, out.text.data() + done, out.text.size() - done);
      if (n < 0 && errno == EINTR) continue;
      // Zero here means the file shrank after fstat; a partial text is refused.
      if (n <= 0) ok = false;
      else done += static_cast<std::size_t>(n);
    }
  }
  ::close(fd);
  if (!ok) return std::nullopt;
  return out;
}

// Written beside the file under a new name that nobody else can have made (O_EXCL), with its
// final mode from the start, then renamed over it: the file is the old one or the new one.
std::optional<std::string> save(const fs::path& file, const std::string& text, mode_t mode) {
  // The new file sits in the same folder because rename cannot cross file systems.
  const fs::path fresh = file.string() + ".new-" + random_hex(8);
  const int fd = ::open(fresh.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
  if (fd < 0) return std::strerror(errno);
  std::optional<std::string> error;
  std::size_t done = 0;
  while (!error && done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // A write that returns 0 sets no errno, so EIO stands in and the loop ends.
    if (n <= 0) error = std::strerror(n < 0 ? errno : EIO);
    else done += static_cast<std::size_t>(n);
  }
  // The contents must reach the disk before the rename, or a crash could leave the final name on
  // an incomplete file.
  if (!error && ::fsync(fd) != 0) error = std::strerror(errno);
  if (::close(fd) != 0 && !error) error = std::strerror(errno);
  if (!error && ::rename(fresh.c_str(), file.c_str()) != 0) error = std::strerror(errno);
  if (error) ::unlink(fresh.c_str());
  return error;
}

// A rename is an entry in the folder, so the folder itself is synced to make it last through a
// power cut. Failure is ignored.
void sync_folder(const fs::path& folder) {
  if (const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

// Why the stored pair cannot be used as it is; nothing when it can.
std::optional<std::string> unusable(const std::optional<StoredFile>& cert_file, const std::optional<StoredFile>& key_file,
                                    std::time_t now, TlsIdentity& identity) {
  // The first check that fails supplies the reason; identity is assigned only once all have
  // passed.
  if (!cert_file || !key_file) return std::string("one of its files could not be read");
  if (key_file->others_may_read) return std::string("its key file could be read by other users");
  auto cert = read_certificate(cert_file->text);
  if (!cert) return std::string("its certificate file does not hold a certificate");
  auto key = read_key(key_file->text);
  if (!key) return std::string("its key file does not hold a key");
  // This also catches a save cut short between the two files, which leaves a new key beside the
  // old certificate.
  if (X509_check_private_key(cert.get(), key.get()) != 1) {
    ERR_clear_error();
    return std::string("its key does not belong to it");
  }
  if (X509_cmp_time(X509_get0_notBefore(cert.get()), &now) > 0) return std::string("it is not valid yet");
  std::time_t renew_by = now + static_cast<std::time_t>(kRenewDaysBefore) * 24 * 3600;
  // X509_cmp_time gives 1 only for a date after renew_by and 0 for one it cannot read, so an
  // unreadable expiry also means replacement. Were the margin 30 days, a certificate with 31 left
  // would stay and one with 29 would go.
  if (X509_cmp_time(X509_get0_notAfter(cert.get()), &renew_by) <= 0) {
    return "it expires within " + std::to_string(kRenewDaysBefore) + " days";
  }
  identity = TlsIdentity{cert_file->text, key_file->text, fingerprint_of(cert.get())};
  return std::nullopt;
}

}  // namespace

// The order matters: public key and names go in before the extensions that draw on them, and the
// signature comes last because it covers everything before it. Each failing step throws, and
// nothing is written to disk here.
TlsIdentity make_identity(const std::vector<std::string>& hosts, std::chrono::system_clock::time_point valid_from,
                          int days) {
  Owned<EVP_PKEY> key(EVP_EC_gen("P-256"));
  if (!key) throw std::runtime_error(openssl_error("could not make a key"));
  Owned<X509> cert(X509_new());
  // Versions count from zero, so 2 means X.509 v3, which extensions require.
  if (!cert || X509_set_version(cert.get(), 2) != 1) throw std::runtime_error(openssl_error("could not make a certificate"));

  // The issuer name is the same on every certificate made here, so the random serial is what tells
  // two of them apart.
  std::array<unsigned char, 16> serial{};
  if (RAND_bytes(serial.data(), static_cast<int>(serial.size())) != 1) {
    throw std::runtime_error(openssl_error("no random numbers for the serial"));
  }
  serial[0] |= 0x01;  // never zero; as a DER integer it stays positive (a leading zero is added when needed)
  Owned<BIGNUM> number(BN_bin2bn(serial.data(), static_cast<int>(serial.size()), nullptr));
  Owned<ASN1_INTEGER> asn1(number ? BN_to_ASN1_INTEGER(number.get(), nullptr) : nullptr);
  if (!asn1 || X509_set_serialNumber(cert.get(), asn1.get()) != 1) {
    throw std::runtime_error(openssl_error("could not set the serial"));
  }

  const std::time_t from = std::chrono::system_clock::to_time_t(valid_from);
  // The end is counted from valid_from, not from the call: a start 24 hours back with 365 days
  // leaves 364.
  if (!ASN1_TIME_set(X509_getm_notBefore(cert.get()), from) ||
      !ASN1_TIME_adj(X509_getm_notAfter(cert.get()), from, days, 0)) {
    throw std::runtime_error(openssl_error("could not set the validity"));
  }

  X509_NAME* name = X509_get_subject_name(cert.get());
  if (X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(kCertificateName),
                                 -1, -1, 0) != 1 ||
      X509_set_issuer_name(cert.get(), name) != 1 || X509_set_pubkey(cert.get(), key.get()) != 1) {
    throw std::runtime_error(openssl_error("could not name the certificate"));
  }

  std::string names = "IP:127.0.0.1";
  for (const auto& host : hosts) {
    // The names are joined into one comma-separated text that OpenSSL parses, so only plain IPv4
    // literals may enter it; host names and IPv6 addresses are skipped, and loopback is already
    // listed.
    if (is_ipv4(host) && host != "127.0.0.1") names += ",IP:" + host;
  }
  names += ",DNS:localhost";
  add_extension(cert.get(), NID_basic_constraints, "critical,CA:FALSE");
  add_extension(cert.get(), NID_key_usage, "critical,digitalSignature");
  add_extension(cert.get(), NID_ext_key_usage, "serverAuth");
  add_extension(cert.get(), NID_subject_key_identifier, "hash");
  add_extension(cert.get(), NID_subject_alt_name, names);

  // X509_sign returns the signature's length, so success is any positive number rather than 1.
  if (X509_sign(cert.get(), key.get(), EVP_sha256()) <= 0) throw std::runtime_error(openssl_error("could not sign"));

  TlsIdentity out;
  out.certificate_pem = pem_of([](BIO* b, void* x) { return PEM_write_bio_X509(b, static_cast<X509*>(x)); }, cert.get());
  out.key_pem = pem_of(
      [](BIO* b, void* k) {
        // No cipher is given, so the key is written unencrypted; read_key supplies no passphrase
        // and could not load it otherwise.
        return PEM_write_bio_PrivateKey(b, static_cast<EVP_PKEY*>(k), nullptr, nullptr, 0, nullptr, nullptr);
      },
      key.get());
  out.fingerprint = fingerprint_of(cert.get());
  return out;
}

std::string certificate_fingerprint(std::string_view certificate_pem) {
  auto cert = read_certificate(certificate_pem);
  return cert ? fingerprint_of(cert.get()) : std::string();
}

// Does not throw for a failed generation or save: error is set and identity stays unfilled. The
// hosts matter only when a new pair is made; a kept certificate is not compared with them.
LoadedIdentity load_or_make_identity(const fs::path& folder, const std::vector<std::string>& hosts,
                                     std::chrono::system_clock::time_point now) {
  const fs::path cert_path = folder / kCertificateFile;
  const fs::path key_path = folder / kKeyFile;
  const auto cert_file = read_stored(cert_path);
  const auto key_file = read_stored(key_path);

  LoadedIdentity loaded;
  TlsIdentity kept;
  const auto reason = unusable(cert_file, key_file, std::chrono::system_clock::to_time_t(now), kept);
  if (!reason) {
    loaded.identity = std::move(kept);
    return loaded;
  }
  // Neither file there: the first start, nothing was replaced.
  std::error_code ec;
  // symlink_status looks at the entry itself, so even a dangling link counts as present and its
  // replacement is reported.
  const bool first = !fs::exists(fs::symlink_status(cert_path, ec)) && !fs::exists(fs::symlink_status(key_path, ec));
  if (!first) loaded.replaced_because = *reason;

  TlsIdentity fresh;
  try {
    // Starting a day back keeps a client whose clock runs slightly behind from seeing the
    // certificate as not yet valid.
    fresh = make_identity(hosts, now - std::chrono::hours(24));
  } catch (const std::exception& e) {
    loaded.error = e.what();
    return loaded;
  }
  // The key first: a certificate written without its key would be replaced at the next start.
  if (auto error = save(key_path, fresh.key_pem, 0600)) {
    loaded.error = "could not save " + key_path.filename().string() + ": " + *error;
    return loaded;
  }
  if (auto error = save(cert_path, fresh.certificate_pem, 0644)) {
    loaded.error = "could not save " + cert_path.filename().string() + ": " + *error;
    return loaded;
  }
  // One sync covers both renames, since both files live in this folder.
  sync_folder(folder);
  loaded.identity = std::move(fresh);
  loaded.made = true;
  return loaded;
}

}  // namespace orv::devices::scanner
