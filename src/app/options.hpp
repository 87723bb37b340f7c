#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace orv::app {

struct Options {
  bool serve = false;  // browser mode even when a display is there
  std::optional<std::string> data_dir;
  std::uint16_t port = 0;  // browser mode; 0 picks any free port
  std::uint16_t scanner_port = 8080;
  // The phone page over TLS; unset: the scanner port + 1 (any free port when that is 0).
  std::optional<std::uint16_t> scanner_tls_port;
  // Tests of the desktop window: report on the start-up hand-over to this file, then quit.
  std::optional<std::string> smoke_report;
  // Tests of fingerprint sign-in: a fake verifier ("verify", "deny", "no-device", …) instead of the system's.
  std::optional<std::string> fake_fingerprint;
  // Tests of backups: the drives named in this file (one mount point a line, all removable)
  // instead of the system's.
  std::optional<std::string> fake_drives;
  // Tests of the live rate sheet: trust the certificates in this PEM file (a test dealer's own)
  // instead of the system's. Checking stays on.
  std::optional<std::string> trust_feed_ca;
  bool help = false;
  bool version = false;
};

struct OptionsError {
  std::string message;
};

// Accepts "--flag value" and "--flag=value".
std::variant<Options, OptionsError> parse_options(const std::vector<std::string>& args);

// The port of the secure phone page (0: any free port); nothing when the scanner port is
// 65535 and none was chosen, since no port follows it.
std::optional<std::uint16_t> secure_scanner_port(const Options& opts);

extern const char* const kUsage;

}  // namespace orv::app
