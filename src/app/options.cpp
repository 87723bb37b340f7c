#include "app/options.hpp"

#include <algorithm>
#include <charconv>

namespace orv::app {

const char* const kUsage =
    "Usage: orvenil [--serve] [--data-dir DIR] [--port N] [--scanner-port N] [--scanner-tls-port N]\n"
    "  --serve           serve the interface to a browser on 127.0.0.1 instead of opening a window\n"
    "  --data-dir DIR    keep the database and photos in DIR\n"
    "  --port N          browser mode port (0: any free port)\n"
    "  --scanner-port N  port for the phone scanner (default 8080)\n"
    "  --scanner-tls-port N  port for the phone page over TLS (default: the scanner port + 1; 0: any free port)\n"
    "  --smoke-report F  (tests) check the desktop start-up, write a report to F, quit\n"
    "  --fake-fingerprint MODE  (tests) a pretend fingerprint reader: verify, deny, no-device, not-set-up,\n"
    "                    disabled or unavailable\n"
    "  --trust-feed-ca F (tests) trust the certificates in PEM file F for the live rate sheet\n";

namespace {

std::optional<std::uint16_t> parse_port(const std::string& text) {
  unsigned value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end || text.empty() || value > 65535) return std::nullopt;
  return static_cast<std::uint16_t>(value);
}

}  // namespace

std::variant<Options, OptionsError> parse_options(const std::vector<std::string>& args) {
  Options opts;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string flag = args[i];
    std::optional<std::string> inline_value;
    if (auto eq = flag.find('='); flag.rfind("--", 0) == 0 && eq != std::string::npos) {
      inline_value = flag.substr(eq + 1);
      flag = flag.substr(0, eq);
    }
    auto value = [&]() -> std::optional<std::string> {
      if (inline_value) return inline_value;
      if (i + 1 < args.size()) return args[++i];
      return std::nullopt;
    };
    auto no_value = [&]() { return !inline_value; };

    if (flag == "--serve" && no_value()) {
      opts.serve = true;
    } else if ((flag == "--help" || flag == "-h") && no_value()) {
      opts.help = true;
    } else if (flag == "--version" && no_value()) {
      opts.version = true;
    } else if (flag == "--data-dir") {
      auto v = value();
      if (!v || v->empty()) return OptionsError{"--data-dir needs a folder"};
      opts.data_dir = *v;
    } else if (flag == "--smoke-report") {
      auto v = value();
      if (!v || v->empty()) return OptionsError{"--smoke-report needs a file"};
      opts.smoke_report = *v;
    } else if (flag == "--fake-drives") {
      auto v = value();
      if (!v || v->empty()) return OptionsError{"--fake-drives needs a file"};
      opts.fake_drives = *v;
    } else if (flag == "--trust-feed-ca") {
      const auto v = value();
      if (!v || v->empty()) return OptionsError{"--trust-feed-ca needs a file"};
      opts.trust_feed_ca = *v;
    } else if (flag == "--fake-fingerprint") {
      auto v = value();
      static const std::vector<std::string> kModes{"verify", "deny", "no-device", "not-set-up", "disabled", "unavailable"};
      if (!v || std::find(kModes.begin(), kModes.end(), *v) == kModes.end()) {
        return OptionsError{"--fake-fingerprint needs one of verify, deny, no-device, not-set-up, disabled, unavailable"};
      }
      opts.fake_fingerprint = *v;
    } else if (flag == "--port" || flag == "--scanner-port" || flag == "--scanner-tls-port") {
      auto v = value();
      if (!v) return OptionsError{flag + " needs a port number"};
      auto port = parse_port(*v);
      if (!port) return OptionsError{flag + " needs a port number from 0 to 65535, not \"" + *v + "\""};
      if (flag == "--port") {
        opts.port = *port;
      } else if (flag == "--scanner-port") {
        opts.scanner_port = *port;
      } else {
        opts.scanner_tls_port = *port;
      }
    } else {
      return OptionsError{"unknown option \"" + args[i] + "\""};
    }
  }
  if (opts.scanner_tls_port && *opts.scanner_tls_port != 0 && *opts.scanner_tls_port == opts.scanner_port) {
    return OptionsError{"--scanner-tls-port must differ from --scanner-port"};
  }
  return opts;
}

std::optional<std::uint16_t> secure_scanner_port(const Options& opts) {
  if (opts.scanner_tls_port) return opts.scanner_tls_port;
  if (opts.scanner_port == 0) return std::uint16_t{0};
  if (opts.scanner_port == 65535) return std::nullopt;
  return static_cast<std::uint16_t>(opts.scanner_port + 1);
}

}  // namespace orv::app
