#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The secure phone page's own certificate: made at first start, kept in the data folder,
// reused while it is sound. Phones' browsers allow the camera only on a secure page, and a
// shop has no name a public authority could vouch for, so it is self-signed and staff compare
// its fingerprint once when the phone warns about it.
namespace orv::devices::scanner {

inline constexpr const char* kCertificateFile = "scanner_tls.crt";
inline constexpr const char* kKeyFile = "scanner_tls.key";  // only this user may read it
inline constexpr const char* kCertificateName = "Orvenil phone scanner";
inline constexpr int kCertificateDays = 825;
inline constexpr int kRenewDaysBefore = 30;

struct TlsIdentity {
  std::string certificate_pem;
  std::string key_pem;
  std::string fingerprint;  // SHA-256 over the certificate's DER: "AB:CD:…", 32 pairs
};

struct LoadedIdentity {
  std::optional<TlsIdentity> identity;  // none when no sound pair could be made and kept
  std::string error;                    // then why
  bool made = false;                    // a new pair was made (and saved)
  std::string replaced_because;         // when made: why the stored pair was not reused, if there was one
};

// The stored pair in `folder` when both files read, the key is only this user's, the key
// belongs to the certificate and at least kRenewDaysBefore days are left; otherwise a new pair
// naming `hosts` (IPv4 addresses; others are left out) is made and saved over it.
LoadedIdentity load_or_make_identity(const std::filesystem::path& folder, const std::vector<std::string>& hosts,
                                     std::chrono::system_clock::time_point now = std::chrono::system_clock::now());

// A new ECDSA P-256 key and a certificate for it signed with SHA-256: a random 128-bit serial,
// subject "CN=Orvenil phone scanner", names 127.0.0.1, `hosts` and localhost, valid from
// `valid_from` for `days` days. Throws std::runtime_error.
TlsIdentity make_identity(const std::vector<std::string>& hosts, std::chrono::system_clock::time_point valid_from,
                          int days = kCertificateDays);

// The fingerprint of a PEM certificate; empty when it does not read.
std::string certificate_fingerprint(std::string_view certificate_pem);

}  // namespace orv::devices::scanner
