/*
 * Answers whether the host firewall lets given TCP ports in, and opens them on request, by running
 * firewall-cmd and ufw and parsing what they print. Both present() and add() first ask
 * active_firewall() which tool is in charge, then follow that tool's branch. A successful ufw add
 * leaves its ports in added_ and in a small JSON file; present() falls back on these when ufw's
 * rules cannot be read, so a later run still knows them. Nothing locks added_, so calls on one
 * object must not overlap.
 */
#include "platform/firewall.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <vector>

#include <nlohmann/json.hpp>

namespace orv::platform {
namespace {

constexpr const char* kUfwConfig = "/etc/ufw/ufw.conf";
constexpr const char* kUfwUserRules = "/etc/ufw/user.rules";

std::vector<std::string> words(const std::string& line) {
  std::istringstream in(line);
  return {std::istream_iterator<std::string>(in), std::istream_iterator<std::string>()};
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// The setting must be the only word on its line: "# ENABLED=yes" splits into two words and does
// not count.
bool ufw_enabled_in_config(const std::string& config) {
  for (const auto& line : lines(config)) {
    auto w = words(line);
    if (w.size() == 1 && (w[0] == "ENABLED=yes" || w[0] == "ENABLED=\"yes\"")) return true;
  }
  return false;
}

// Whether a ufw port field ("8080", "8080,8081", "8000:8100", or a mix) covers `port`.
bool port_field_covers(const std::string& field, std::uint16_t port) {
  // For port 8081, "8080,8000:8100" gives 8080 to 8080, which misses, then 8000 to 8100, which
  // covers it.
  std::istringstream in(field);
  for (std::string item; std::getline(in, item, ',');) {
    const auto colon = item.find(':');
    const std::string low = item.substr(0, colon);
    // A single port becomes a range of one, so the same comparison serves both forms.
    const std::string high = colon == std::string::npos ? low : item.substr(colon + 1);
    unsigned a = 0, b = 0;
    const auto [pa, ea] = std::from_chars(low.data(), low.data() + low.size(), a);
    const auto [pb, eb] = std::from_chars(high.data(), high.data() + high.size(), b);
    // Both numbers must use up their whole text. A service name such as "OpenSSH" or a half number
    // such as "80a" is skipped, and the items after it still count.
    if (ea != std::errc() || eb != std::errc() || pa != low.data() + low.size() || pb != high.data() + high.size() ||
        low.empty() || high.empty()) {
      continue;
    }
    if (a <= port && port <= b) return true;
  }
  return false;
}

// all_of is true for an empty list, so the emptiness test is what keeps "no ports" from counting
// as allowed. One uncovered port makes the whole answer false.
bool covers_all(const Ports& ports, const std::function<bool(std::uint16_t)>& covers) {
  return !ports.empty() && std::all_of(ports.begin(), ports.end(), covers);
}

// `ufw status` lists "8080/tcp  ALLOW  Anywhere", "8080,8081/tcp  ALLOW …" or "8080  ALLOW …"
// (both protocols).
bool status_allows(const std::string& status, std::uint16_t port) {
  for (const auto& line : lines(status)) {
    auto w = words(line);
    // The action must be the second word, which passes over headings and lines for DENY or REJECT.
    if (w.size() < 2 || w[1].rfind("ALLOW", 0) != 0) continue;
    const auto slash = w[0].find('/');
    // A field without a slash holds for both protocols and goes on; "8080/udp" stops here.
    if (slash != std::string::npos && w[0].substr(slash + 1) != "tcp") continue;
    if (port_field_covers(w[0].substr(0, slash), port)) return true;
  }
  return false;
}

// ufw's own rule file keeps one "### tuple ### allow tcp 8080 0.0.0.0/0 any 0.0.0.0/0 in" per rule.
bool user_rules_allow(const std::string& rules, std::uint16_t port) {
  for (const auto& line : lines(rules)) {
    auto w = words(line);
    if (w.size() >= 6 && w[0] == "###" && w[1] == "tuple" && w[2] == "###" && w[3] == "allow" &&
        (w[4] == "tcp" || w[4] == "any") && port_field_covers(w[5], port)) {
      return true;
    }
  }
  return false;
}

// `firewall-cmd --list-ports` prints "8080/tcp 9000-9010/tcp 53/udp".
bool firewalld_allows(const std::string& listed, std::uint16_t port) {
  for (const auto& word : words(listed)) {
    const auto slash = word.find('/');
    if (slash == std::string::npos || word.substr(slash + 1) != "tcp") continue;
    std::string field = word.substr(0, slash);
    // firewalld writes ranges with a dash, the shared parser expects a colon: "9000-9010" becomes
    // "9000:9010".
    std::replace(field.begin(), field.end(), '-', ':');
    if (port_field_covers(field, port)) return true;
  }
  return false;
}

// "8080/tcp" or "8080,8081/tcp", as ufw takes several ports in one rule.
std::string ufw_ports(const Ports& ports) {
  std::string out;
  for (auto p : ports) out += (out.empty() ? "" : ",") + std::to_string(p);
  return out + "/tcp";
}

// These words are also stored in the memory file and compared on reading, so changing one makes
// existing files count as naming another firewall.
const char* kind_name(LinuxFirewallRule::Kind kind) {
  switch (kind) {
    case LinuxFirewallRule::Kind::Ufw: return "ufw";
    case LinuxFirewallRule::Kind::Firewalld: return "firewalld";
    case LinuxFirewallRule::Kind::None: break;
  }
  return "none";
}

// Nothing means the file could not be opened, while an empty file gives an empty text.
// ufw_allows() depends on the difference: the first leaves the answer unknown, the second means no
// rule.
std::optional<std::string> read_whole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return text;
}

// The ports a memory file names for `kind`; nothing when it does not parse or names another firewall.
std::set<std::uint16_t> remembered_ports(const std::filesystem::path& file, LinuxFirewallRule::Kind kind) {
  std::set<std::uint16_t> out;
  if (file.empty()) return out;
  const auto text = read_whole(file.string());
  if (!text || text->size() > 4096) return out;
  // With exceptions off, broken JSON yields a discarded value, which the object test below turns
  // away.
  const auto json = nlohmann::json::parse(*text, nullptr, false);
  if (!json.is_object()) return out;
  const auto firewall = json.find("firewall");
  const auto ports = json.find("ports");
  if (firewall == json.end() || *firewall != kind_name(kind) || ports == json.end() || !ports->is_array()) return out;
  for (const auto& p : *ports) {
    // One bad entry (negative, fractional, zero or above 65535) discards the whole list, not just
    // itself. The range is checked at 64 bits because the cast below would wrap 65537 to 1.
    if (!p.is_number_unsigned() || p.get<std::uint64_t>() == 0 || p.get<std::uint64_t>() > 65535) return {};
    out.insert(static_cast<std::uint16_t>(p.get<std::uint64_t>()));
  }
  return out;
}

// Beside the file, then renamed over it: the file holds the old memory or the new one.
std::optional<std::string> write_memory(const std::filesystem::path& file, const std::string& text) {
  const std::string fresh = file.string() + ".new";
  // O_TRUNC clears what an interrupted run left under this name, and O_NOFOLLOW makes the open
  // fail if the name is a symbolic link.
  const int fd = ::open(fresh.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return std::strerror(errno);
  std::optional<std::string> error;
  // Synced before the rename, so that the final name does not come to point at contents not yet on
  // disk.
  if (::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size()) || ::fsync(fd) != 0) {
    error = std::strerror(errno);
  }
  // The descriptor is closed even after a failed write, but the first error is the one kept.
  if (::close(fd) != 0 && !error) error = std::strerror(errno);
  if (!error && ::rename(fresh.c_str(), file.c_str()) != 0) error = std::strerror(errno);
  if (error) ::unlink(fresh.c_str());
  return error;
}

}  // namespace

LinuxFirewallRule::LinuxFirewallRule(std::shared_ptr<ProcessRunner> runner, FileReader read_file, bool as_root,
                                     std::filesystem::path memory_file)
    : runner_(std::move(runner)),
      read_file_(std::move(read_file)),
      as_root_(as_root),
      memory_file_(std::move(memory_file)) {}

LinuxFirewallRule::Kind LinuxFirewallRule::active_firewall() {
  // firewalld is asked first, so it wins when ufw is enabled too. A missing firewall-cmd or a
  // non-zero exit moves on to ufw.
  const auto firewalld = runner_->run({"firewall-cmd", "--state"});
  if (firewalld.started && firewalld.exit_code == 0) return Kind::Firewalld;
  if (as_root_) {
    const auto ufw = runner_->run({"ufw", "status"});
    if (ufw.started && ufw.exit_code == 0 && ufw.output.find("Status: active") != std::string::npos) return Kind::Ufw;
    return Kind::None;
  }
  // Without root the configuration file stands in for the live status: it tells whether ufw is set
  // to be enabled.
  const auto config = read_file_(kUfwConfig);
  return config && ufw_enabled_in_config(*config) ? Kind::Ufw : Kind::None;
}

// Three answers: true or false when the rules could be read, nothing when they could not. Only the
// last sends present() to the remembered ports, so a readable rule file without the rule is a firm
// no.
std::optional<bool> LinuxFirewallRule::ufw_allows(const Ports& ports) {
  if (as_root_) {
    const auto status = runner_->run({"ufw", "status"});
    if (status.started && status.exit_code == 0) {
      return covers_all(ports, [&](std::uint16_t p) { return status_allows(status.output, p); });
    }
  }
  // Without root `ufw status` refuses; its rule file may still be readable.
  if (const auto rules = read_file_(kUfwUserRules)) {
    return covers_all(ports, [&](std::uint16_t p) { return user_rules_allow(*rules, p); });
  }
  return std::nullopt;
}

bool LinuxFirewallRule::remembered(Kind kind, const Ports& ports) const {
  std::set<std::uint16_t> known = remembered_ports(memory_file_, kind);
  // Ports added in this run count even when there is no memory file or writing it failed.
  known.insert(added_.begin(), added_.end());
  return covers_all(ports, [&](std::uint16_t p) { return known.count(p) > 0; });
}

void LinuxFirewallRule::remember(Kind kind, const Ports& ports) {
  if (memory_file_.empty()) return;
  // ufw and firewalld keep every rule added, so the ports remembered before still hold.
  std::set<std::uint16_t> all = remembered_ports(memory_file_, kind);
  // With 8080 remembered and 8081 added, the file then holds both. Memory of the other firewall
  // reads as empty and is replaced.
  all.insert(ports.begin(), ports.end());
  const nlohmann::json memory{{"firewall", kind_name(kind)}, {"ports", all}};
  if (auto error = write_memory(memory_file_, memory.dump())) {
    std::cerr << ("⚠️ Could not remember the firewall rule for the phone scanner: " + *error + "\n") << std::flush;
  }
}

bool LinuxFirewallRule::present(const Ports& ports) {
  switch (active_firewall()) {
    case Kind::None: return true;
    case Kind::Firewalld: {
      const auto listed = runner_->run({"firewall-cmd", "--list-ports"});
      // A listing that fails counts as no rule, unlike ufw, where the memory is asked.
      if (!listed.started || listed.exit_code != 0) return false;
      return covers_all(ports, [&](std::uint16_t p) { return firewalld_allows(listed.output, p); });
    }
    case Kind::Ufw: {
      if (auto allows = ufw_allows(ports)) return *allows;
      // Unreadable without root: trust the rule this program added, in this run or before.
      return remembered(Kind::Ufw, ports);
    }
  }
  return false;
}

ProcessOutcome LinuxFirewallRule::elevated(std::vector<std::string> argv) {
  // argv is a copy, so the caller's list stays free of "pkexec"; add() relies on this when it
  // reuses its list.
  if (!as_root_) argv.insert(argv.begin(), "pkexec");
  return runner_->run(argv);
}

ProcessOutcome LinuxFirewallRule::add(const Ports& ports) {
  const Kind kind = active_firewall();
  switch (kind) {
    case Kind::None: {
      ProcessOutcome nothing_to_do;
      nothing_to_do.started = true;
      nothing_to_do.exit_code = 0;
      return nothing_to_do;
    }
    case Kind::Ufw: {
      // ufw skips a rule it already has, so a second fix leaves one rule.
      auto outcome = elevated({"ufw", "allow", ufw_ports(ports), "comment", kFirewallRuleName});
      // Remembered only after success: a refused prompt must not make present() report the ports
      // as open.
      if (outcome.started && outcome.exit_code == 0) {
        added_.insert(ports.begin(), ports.end());
        remember(kind, ports);
      }
      return outcome;
    }
    case Kind::Firewalld: {
      // Now, and for the next boot.
      std::vector<std::string> now{"firewall-cmd"};
      for (auto p : ports) now.push_back("--add-port=" + std::to_string(p) + "/tcp");
      auto outcome = elevated(now);
      // If the running firewall refuses the ports, the permanent rule is not tried.
      if (!outcome.started || outcome.exit_code != 0) return outcome;
      std::vector<std::string> boot = now;
      // --permanent changes the stored configuration and not the running one, hence two commands.
      // It goes in right after the program name, before the ports.
      boot.insert(boot.begin() + 1, "--permanent");
      outcome = elevated(boot);
      if (outcome.started && outcome.exit_code == 0) remember(kind, ports);
      return outcome;
    }
  }
  return {};
}

std::shared_ptr<FirewallRule> system_firewall_rule(const std::filesystem::path& data_dir) {
  // Root is determined once, here, and holds for the object's life. The data folder is not created
  // when missing; remembering then fails with a message, while the rule itself stays added.
  return std::make_shared<LinuxFirewallRule>(std::make_shared<SystemProcessRunner>(), read_whole, ::geteuid() == 0,
                                             data_dir / kFirewallMemoryFile);
}

const char* firewall_system_name() {
#ifdef _WIN32
  return "windows";
#else
  return "linux";
#endif
}

}  // namespace orv::platform
