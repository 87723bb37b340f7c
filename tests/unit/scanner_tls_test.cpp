// The phone page's secure port: its certificate, kept in the data folder, and the same routes
// over TLS.
#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <regex>

#include <openssl/bn.h>
#include <openssl/evp.h>
#include <openssl/x509v3.h>

#include "devices/scanner/certificate.hpp"
#include "scanner_support.hpp"
#include "scanner_tls_support.hpp"
#include "shell/assets.hpp"

using namespace orv;
using namespace orv::test;
namespace fs = std::filesystem;
using devices::scanner::load_or_make_identity;
using devices::scanner::make_identity;
using devices::scanner::TlsIdentity;
using Clock = std::chrono::system_clock;

namespace {

constexpr auto kDay = std::chrono::hours(24);

std::string read_text(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_text(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

mode_t mode_of(const fs::path& file) {
  struct stat st {};
  ::stat(file.c_str(), &st);
  return st.st_mode & 07777;
}

struct Parsed {
  X509* cert = nullptr;
  explicit Parsed(const std::string& pem) {
    BIO* bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
    cert = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
  }
  ~Parsed() { X509_free(cert); }
  Parsed(const Parsed&) = delete;
  Parsed& operator=(const Parsed&) = delete;

  std::vector<std::string> names() const {
    std::vector<std::string> out;
    auto* names = static_cast<GENERAL_NAMES*>(X509_get_ext_d2i(cert, NID_subject_alt_name, nullptr, nullptr));
    for (int i = 0; names && i < sk_GENERAL_NAME_num(names); ++i) {
      const GENERAL_NAME* name = sk_GENERAL_NAME_value(names, i);
      if (name->type == GEN_DNS) {
        out.push_back("DNS:" + std::string(reinterpret_cast<const char*>(ASN1_STRING_get0_data(name->d.dNSName))));
      } else if (name->type == GEN_IPADD && ASN1_STRING_length(name->d.iPAddress) == 4) {
        const unsigned char* b = ASN1_STRING_get0_data(name->d.iPAddress);
        out.push_back("IP:" + std::to_string(b[0]) + "." + std::to_string(b[1]) + "." + std::to_string(b[2]) + "." +
                      std::to_string(b[3]));
      } else {
        out.push_back("other");
      }
    }
    GENERAL_NAMES_free(names);
    return out;
  }

  std::string common_name() const {
    char text[256] = {};
    X509_NAME_get_text_by_NID(X509_get_subject_name(cert), NID_commonName, text, sizeof text);
    return text;
  }

  int serial_bits() const {
    BIGNUM* bn = ASN1_INTEGER_to_BN(X509_get0_serialNumber(cert), nullptr);
    const int bits = BN_num_bits(bn);
    const bool negative = BN_is_negative(bn);
    BN_free(bn);
    return negative ? -bits : bits;
  }

  std::string curve() const {
    char name[64] = {};
    std::size_t len = 0;
    EVP_PKEY_get_group_name(X509_get0_pubkey(cert), name, sizeof name, &len);
    return name;
  }

  bool valid_from(Clock::time_point from, int days) const {
    ASN1_TIME* expected_from = ASN1_TIME_set(nullptr, Clock::to_time_t(from));
    ASN1_TIME* expected_to = ASN1_TIME_adj(nullptr, Clock::to_time_t(from), days, 0);
    const bool ok = ASN1_TIME_compare(X509_get0_notBefore(cert), expected_from) == 0 &&
                    ASN1_TIME_compare(X509_get0_notAfter(cert), expected_to) == 0;
    ASN1_TIME_free(expected_from);
    ASN1_TIME_free(expected_to);
    return ok;
  }
};

bool looks_like_fingerprint(const std::string& f) {
  return std::regex_match(f, std::regex("([0-9A-F]{2}:){31}[0-9A-F]{2}"));
}

std::vector<std::string> names_in(const fs::path& folder) {
  std::vector<std::string> out;
  for (const auto& entry : fs::directory_iterator(folder)) out.push_back(entry.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

// ---------------------------------------------------------------- the certificate alone

class TlsCertificate : public ::testing::Test {
 protected:
  TempDir dir;
  const fs::path crt = dir.path() / "scanner_tls.crt";
  const fs::path key = dir.path() / "scanner_tls.key";
  // Whole seconds, as certificates keep them.
  const Clock::time_point now = std::chrono::time_point_cast<std::chrono::seconds>(Clock::now());
};

TEST_F(TlsCertificate, MadeAtTheFirstStartThenKept) {
  const auto first = load_or_make_identity(dir.path(), {"192.168.1.20", "::1", "not-an-address", "10.0.0.5"}, now);
  ASSERT_TRUE(first.identity) << first.error;
  EXPECT_TRUE(first.made);
  EXPECT_EQ(first.replaced_because, "");  // nothing was there to replace
  EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"scanner_tls.crt", "scanner_tls.key"}));
  EXPECT_EQ(mode_of(key), 0600u);
  EXPECT_EQ(read_text(crt), first.identity->certificate_pem);
  EXPECT_EQ(read_text(key), first.identity->key_pem);
  EXPECT_NE(first.identity->key_pem.find("-----BEGIN PRIVATE KEY-----"), std::string::npos);

  const Parsed cert(first.identity->certificate_pem);
  ASSERT_TRUE(cert.cert);
  EXPECT_EQ(cert.common_name(), "Orvenil phone scanner");
  EXPECT_EQ(cert.names(), (std::vector<std::string>{"IP:127.0.0.1", "IP:192.168.1.20", "IP:10.0.0.5", "DNS:localhost"}));
  EXPECT_EQ(cert.curve(), "prime256v1");
  EXPECT_EQ(X509_get_signature_nid(cert.cert), NID_ecdsa_with_SHA256);
  EXPECT_EQ(X509_get_version(cert.cert), 2);  // v3
  // 128 random bits with the top byte never zero: a positive serial of 121 to 128 bits.
  EXPECT_GE(cert.serial_bits(), 121);
  EXPECT_LE(cert.serial_bits(), 128);
  EXPECT_TRUE(cert.valid_from(now - kDay, 825));
  EXPECT_TRUE(looks_like_fingerprint(first.identity->fingerprint)) << first.identity->fingerprint;
  EXPECT_EQ(devices::scanner::certificate_fingerprint(first.identity->certificate_pem), first.identity->fingerprint);

  const auto crt_time = fs::last_write_time(crt);
  const auto key_time = fs::last_write_time(key);
  const auto again = load_or_make_identity(dir.path(), {"192.168.1.99"}, now + 10 * kDay);
  ASSERT_TRUE(again.identity) << again.error;
  EXPECT_FALSE(again.made);
  EXPECT_EQ(again.identity->fingerprint, first.identity->fingerprint);
  EXPECT_EQ(again.identity->certificate_pem, first.identity->certificate_pem);
  EXPECT_EQ(again.identity->key_pem, first.identity->key_pem);
  EXPECT_EQ(fs::last_write_time(crt), crt_time);
  EXPECT_EQ(fs::last_write_time(key), key_time);
}

TEST_F(TlsCertificate, EveryNewPairIsItsOwn) {
  const auto a = make_identity({}, now);
  const auto b = make_identity({}, now);
  EXPECT_NE(a.fingerprint, b.fingerprint);
  EXPECT_NE(a.key_pem, b.key_pem);
  const Parsed pa(a.certificate_pem), pb(b.certificate_pem);
  EXPECT_NE(ASN1_INTEGER_cmp(X509_get0_serialNumber(pa.cert), X509_get0_serialNumber(pb.cert)), 0);
  EXPECT_EQ(pa.names(), (std::vector<std::string>{"IP:127.0.0.1", "DNS:localhost"}));
}

TEST_F(TlsCertificate, AnUnsoundPairIsReplacedAndSaysWhy) {
  const TlsIdentity other = make_identity({}, now - kDay);
  struct Case {
    const char* reason;
    std::function<void(const TlsIdentity& stored)> spoil;
  } cases[] = {
      {"its certificate file does not hold a certificate", [&](const TlsIdentity&) { write_text(crt, "not a certificate"); }},
      {"its key file does not hold a key", [&](const TlsIdentity& s) { write_text(key, s.key_pem.substr(0, 60)); }},
      {"its key does not belong to it", [&](const TlsIdentity&) { write_text(key, other.key_pem); }},
      {"one of its files could not be read", [&](const TlsIdentity&) { fs::remove(key); }},
      {"one of its files could not be read", [&](const TlsIdentity&) { fs::remove(crt); }},
      {"its key file could be read by other users", [&](const TlsIdentity&) { fs::permissions(key, fs::perms(0644)); }},
      {"its key file could be read by other users", [&](const TlsIdentity&) { fs::permissions(key, fs::perms(0660)); }},
      {"it expires within 30 days",
       [&](const TlsIdentity&) {
         const auto old = make_identity({}, now - (825 - 29) * kDay);
         write_text(crt, old.certificate_pem);
         write_text(key, old.key_pem);
       }},
      {"it expires within 30 days",
       [&](const TlsIdentity&) {
         const auto expired = make_identity({}, now - 900 * kDay);
         write_text(crt, expired.certificate_pem);
         write_text(key, expired.key_pem);
       }},
      {"it is not valid yet",  // the clock was set back after it was made
       [&](const TlsIdentity&) {
         const auto future = make_identity({}, now + 2 * kDay);
         write_text(crt, future.certificate_pem);
         write_text(key, future.key_pem);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    fs::remove(crt);
    fs::remove(key);
    const auto stored = load_or_make_identity(dir.path(), {}, now);
    ASSERT_TRUE(stored.identity) << stored.error;
    c.spoil(*stored.identity);
    const auto remade = load_or_make_identity(dir.path(), {}, now);
    ASSERT_TRUE(remade.identity) << remade.error;
    EXPECT_TRUE(remade.made);
    EXPECT_EQ(remade.replaced_because, c.reason);
    EXPECT_NE(remade.identity->fingerprint, stored.identity->fingerprint);
    EXPECT_EQ(mode_of(key), 0600u);
    EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"scanner_tls.crt", "scanner_tls.key"}));
    // The new pair is the one kept from now on.
    const auto next = load_or_make_identity(dir.path(), {}, now);
    EXPECT_FALSE(next.made);
    EXPECT_EQ(next.identity->fingerprint, remade.identity->fingerprint);
  }
}

TEST_F(TlsCertificate, ThirtyDaysLeftIsTheLine) {
  for (const auto& [left, kept] : std::vector<std::pair<int, bool>>{{31, true}, {29, false}}) {
    const auto pair = make_identity({}, now - (825 - left) * kDay);
    write_text(crt, pair.certificate_pem);
    write_text(key, pair.key_pem);
    fs::permissions(key, fs::perms(0600));
    const auto loaded = load_or_make_identity(dir.path(), {}, now);
    ASSERT_TRUE(loaded.identity);
    EXPECT_EQ(loaded.made, !kept) << left << " days left";
    EXPECT_EQ(loaded.identity->fingerprint == pair.fingerprint, kept) << left << " days left";
  }
}

TEST_F(TlsCertificate, APairThatCannotBeSavedIsNoPair) {
  write_text(dir.path() / "file", "x");
  const auto loaded = load_or_make_identity(dir.path() / "file" / "data", {}, now);
  EXPECT_FALSE(loaded.identity);
  EXPECT_EQ(loaded.error, "could not save scanner_tls.key: Not a directory");
}

// ---------------------------------------------------------------- the secure port

class ScannerTls : public ScannerTest {
 protected:
  devices::scanner::ServerConfig tls_config() {
    auto config = test_config();
    config.tls = devices::scanner::TlsSetup{0, app->data_dir};
    return config;
  }

  void start_secure() { start(tls_config()); }

  std::uint16_t tls_port() { return app->scanner->tls_status().port; }
  std::string stored_certificate() { return read_text(app->data_dir / "scanner_tls.crt"); }

  Json status() { return command("mobile_server_status", Json::object()).value(); }
};

TEST_F(ScannerTls, AClientThatTrustsOnlyTheStoredCertificateGetsTheSameRoutes) {
  start_secure();
  const std::string trusted = stored_certificate();
  ASSERT_FALSE(trusted.empty());
  const std::string fingerprint = devices::scanner::certificate_fingerprint(trusted);
  ASSERT_NE(tls_port(), 0);
  EXPECT_NE(tls_port(), port);
  EXPECT_EQ(status(), (Json{{"state", "listening"},
                            {"tls", {{"state", "listening"}, {"port", tls_port()}, {"fingerprint", fingerprint}}}}));
  EXPECT_EQ(out_lines(), (std::vector<std::string>{
                             "📱 Mobile Scanner Bridge Server listening on http://127.0.0.1:" + std::to_string(port),
                             "🔒 Made a certificate for the secure phone page, SHA-256 " + fingerprint,
                             "📱 Phone page (secure) on https://127.0.0.1:" + std::to_string(tls_port()) + "/phone",
                         }));

  {
    TlsSocket pinned(tls_port(), trusted);
    ASSERT_TRUE(pinned.handshaken()) << pinned.failure();
    EXPECT_EQ(pinned.peer_fingerprint(), fingerprint);
  }
  // Any other certificate as the anchor: the server is not the one trusted.
  {
    TlsSocket stranger(tls_port(), make_identity({}, Clock::now() - kDay).certificate_pem);
    EXPECT_FALSE(stranger.handshaken());
  }

  const auto ping = tls_exchange(tls_port(), trusted, http_request("GET", with_code("/ping")));
  ASSERT_EQ(ping.status, "200 OK") << ping.raw;
  EXPECT_EQ(ping.json(),
            (Json{{"app", "orvenil"}, {"status", "ok"}, {"port", port}, {"name", kDesktop}, {"token_ok", true}}));

  const auto page = tls_exchange(tls_port(), trusted, http_request("GET", "/phone"));
  ASSERT_EQ(page.status, "200 OK");
  EXPECT_EQ(page.body, std::string(shell::find_asset("phone/index.html")->bytes));
  EXPECT_EQ(tls_exchange(tls_port(), trusted, http_request("GET", "/phonebook")).status, "404 Not Found");

  // The plain port is as it was.
  EXPECT_EQ(http_exchange(port, http_request("GET", with_code("/ping"))).json()["token_ok"], true);
}

TEST_F(ScannerTls, APhoneOnTheSecurePortIsGreetedAndAnswered) {
  start_secure();
  const Json context{{"page", "billing"}, {"mode", "billing"}, {"label", "Instant Billing"}};
  ASSERT_TRUE(command("mobile_set_context", {{"context", context}}).ok());

  TlsWsClient phone(with_code("/ws"), tls_port(), stored_certificate());
  ASSERT_TRUE(phone.open());
  EXPECT_EQ(phone.next_json(), (Json{{"event", "HELLO"}, {"app", "orvenil"}, {"context", context}}));
  const auto connected = events.wait_for("mobile-device-connected");
  ASSERT_TRUE(connected);

  phone.send_json({{"event", "PING"}});
  EXPECT_EQ(phone.next_json(), (Json{{"event", "PONG"}}));

  phone.send_json({{"event", "REQUEST"}, {"id", "r-1"}, {"action", "scan"}, {"data", {{"barcode", "TAG-9"}}}});
  const auto request = events.wait_for("mobile-request");
  ASSERT_TRUE(request);
  EXPECT_EQ((*request)["data"], (Json{{"barcode", "TAG-9"}}));
  const Json answer{{"ok", true}, {"code", "added"}, {"message", "Added Ring — 4.120 g"}};
  EXPECT_EQ(command("mobile_respond", {{"requestId", "r-1"}, {"result", answer}}).value(), true);
  EXPECT_EQ(phone.next_json(), (Json{{"event", "RESPONSE"}, {"id", "r-1"}, {"result", answer}}));

  // Broadcasts reach phones on both ports alike.
  WsClient plain(port, with_code("/ws"));
  ASSERT_TRUE(plain.next_json());  // HELLO
  const Json row{{"event", "ROW_SAVED"}, {"barcode", "TAG-9"}, {"sku", "GOL26-1001"}};
  ASSERT_TRUE(command("mobile_broadcast", {{"message", row}}).ok());
  EXPECT_EQ(phone.next_json(), row);
  EXPECT_EQ(plain.next_json(), row);

  phone.close();
  EXPECT_TRUE(events.wait_for("mobile-device-disconnected"));
}

TEST_F(ScannerTls, TheCertificateIsKeptForTheNextStart) {
  start_secure();
  const std::string first_fingerprint = app->scanner->tls_status().fingerprint;
  const std::string crt = stored_certificate();
  const std::string key = read_text(app->data_dir / "scanner_tls.key");
  const auto crt_time = fs::last_write_time(app->data_dir / "scanner_tls.crt");
  server.reset();

  start_secure();
  EXPECT_EQ(app->scanner->tls_status().fingerprint, first_fingerprint);
  EXPECT_EQ(stored_certificate(), crt);
  EXPECT_EQ(read_text(app->data_dir / "scanner_tls.key"), key);
  EXPECT_EQ(fs::last_write_time(app->data_dir / "scanner_tls.crt"), crt_time);
  const auto lines = out_lines();
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.find("🔒 Made") == 0; }), 1);
  TlsSocket pinned(tls_port(), crt);
  EXPECT_TRUE(pinned.handshaken()) << pinned.failure();
}

TEST_F(ScannerTls, AReplacedCertificateIsToldOnTheConsole) {
  fs::create_directories(app->data_dir);
  write_text(app->data_dir / "scanner_tls.crt", "garbage");
  write_text(app->data_dir / "scanner_tls.key", "garbage");
  fs::permissions(app->data_dir / "scanner_tls.key", fs::perms(0600));
  start_secure();
  EXPECT_EQ(status()["tls"]["state"], "listening");
  EXPECT_EQ(err_lines(),
            (std::vector<std::string>{
                "⚠️ No LAN IPv4 address found — phone pairing will not work until this machine joins a Wi-Fi network "
                "or a hotspot.",
                "⚠️ Replaced the secure phone page's certificate: its certificate file does not hold a certificate."}));
  EXPECT_EQ(mode_of(app->data_dir / "scanner_tls.key"), 0600u);
}

TEST_F(ScannerTls, HandshakesAreBoundedLikeRequests) {
  auto config = tls_config();
  config.head_deadline = 300ms;
  start(config);
  // Connects and never says a word; speaks plain HTTP to the secure port.
  LoopbackSocket silent(tls_port());
  EXPECT_EQ(silent.read_to_close(3s), "");
  EXPECT_TRUE(silent.closed_by_server());
  LoopbackSocket plain_speaker(tls_port());
  plain_speaker.send(http_request("GET", "/ping"));
  plain_speaker.read_to_close(3s);
  EXPECT_TRUE(plain_speaker.closed_by_server());
  // The port still serves.
  EXPECT_EQ(tls_exchange(tls_port(), stored_certificate(), http_request("GET", "/ping")).status, "200 OK");
}

TEST_F(ScannerTls, BothPortsCountAgainstOneAddresssCap) {
  auto config = tls_config();
  config.connections.per_peer = 2;
  start(config);
  LoopbackSocket a(port, "127.0.0.9"), b(port, "127.0.0.9");
  // Both are counted once the server has taken them; a third from there is then refused.
  std::this_thread::sleep_for(100ms);
  TlsSocket third(tls_port(), stored_certificate(), "127.0.0.9");
  EXPECT_FALSE(third.handshaken());
  TlsSocket elsewhere(tls_port(), stored_certificate(), "127.0.0.10");
  EXPECT_TRUE(elsewhere.handshaken()) << elsewhere.failure();
}

TEST_F(ScannerTls, TheSecurePortTakenLeavesThePlainOneServing) {
  const TakenPort other;
  const auto taken = other.port();

  auto config = tls_config();
  config.tls->port = taken;
  start(config);
  const std::string reason =
      "Port " + std::to_string(taken) + " is already in use by another program or a second copy of Orvenil.";
  const std::string fingerprint = devices::scanner::certificate_fingerprint(stored_certificate());
  EXPECT_EQ(status(), (Json{{"state", "listening"},
                            {"tls", {{"state", "error"}, {"port", 0}, {"fingerprint", fingerprint}, {"message", reason}}}}));
  const auto errs = err_lines();
  EXPECT_NE(std::find(errs.begin(), errs.end(),
                      "⚠️ Failed to bind the secure phone page on port " + std::to_string(taken) + ": " + reason),
            errs.end());
  EXPECT_EQ(http_exchange(port, http_request("GET", "/ping")).status, "200 OK");
}

TEST_F(ScannerTls, NoCertificateNoSecurePort) {
  write_text(dir.path() / "plain-file", "x");
  auto config = tls_config();
  config.tls->certificate_folder = dir.path() / "plain-file" / "data";
  start(config);
  const std::string message = "Could not make the secure phone page's certificate: could not save scanner_tls.key: Not a directory";
  EXPECT_EQ(status(), (Json{{"state", "listening"},
                            {"tls", {{"state", "error"}, {"port", 0}, {"fingerprint", ""}, {"message", message}}}}));
  EXPECT_EQ(err_lines().back(), "⚠️ The secure phone page is off: " + message);
  EXPECT_EQ(http_exchange(port, http_request("GET", "/ping")).status, "200 OK");
}

}  // namespace
