/*
 * Finds the active host firewall, checks whether it lets a TCP port in, and adds a rule on
 * request. present() and add() both begin with active_firewall(), so a firewall switched on or off
 * between calls is noticed. Commands go through the injected runner and files through the injected
 * reader. The only state that changes is added_, which answers for ufw when its rules cannot be
 * read.
 */
#include "platform/firewall.hpp"

#include <unistd.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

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

// The setting must stand alone on its line: "ENABLED=yes" counts, while "#ENABLED=yes" and
// "ENABLED=yes # on" do not.
bool ufw_enabled_in_config(const std::string& config) {
  for (const auto& line : lines(config)) {
    auto w = words(line);
    if (w.size() == 1 && (w[0] == "ENABLED=yes" || w[0] == "ENABLED=\"yes\"")) return true;
  }
  return false;
}

// `ufw status` lists "8080/tcp  ALLOW  Anywhere" (or "8080  ALLOW …" for both protocols).
bool status_allows(const std::string& status, const std::string& port) {
  // The port must equal the whole first word, so 808 does not match "8080/tcp". For port 8080,
  // "8080/udp ALLOW Anywhere" fails as well, since only the bare number or the /tcp form is
  // accepted.
  for (const auto& line : lines(status)) {
    auto w = words(line);
    if (w.size() >= 2 && (w[0] == port + "/tcp" || w[0] == port) && w[1].rfind("ALLOW", 0) == 0) return true;
  }
  return false;
}

// ufw's own rule file keeps one "### tuple ### allow tcp 8080 0.0.0.0/0 any 0.0.0.0/0 in" per rule.
bool user_rules_allow(const std::string& rules, const std::string& port) {
  for (const auto& line : lines(rules)) {
    // Split at blanks, the sample above gives ###, tuple, ###, allow, tcp, 8080, which puts the
    // protocol at index 4 and the port at index 5.
    auto w = words(line);
    if (w.size() >= 6 && w[0] == "###" && w[1] == "tuple" && w[2] == "###" && w[3] == "allow" &&
        (w[4] == "tcp" || w[4] == "any") && w[5] == port) {
      return true;
    }
  }
  return false;
}

}  // namespace

LinuxFirewallRule::LinuxFirewallRule(std::shared_ptr<ProcessRunner> runner, FileReader read_file, bool as_root)
    : runner_(std::move(runner)), read_file_(std::move(read_file)), as_root_(as_root) {}

// Firewalld is asked first and wins if both are active. Root can ask ufw itself; otherwise the
// ENABLED setting in its configuration decides, and a file that cannot be read counts as no
// firewall.
LinuxFirewallRule::Kind LinuxFirewallRule::active_firewall() {
  const auto firewalld = runner_->run({"firewall-cmd", "--state"});
  if (firewalld.started && firewalld.exit_code == 0) return Kind::Firewalld;
  if (as_root_) {
    const auto ufw = runner_->run({"ufw", "status"});
    if (ufw.started && ufw.exit_code == 0 && ufw.output.find("Status: active") != std::string::npos) return Kind::Ufw;
    return Kind::None;
  }
  const auto config = read_file_(kUfwConfig);
  return config && ufw_enabled_in_config(*config) ? Kind::Ufw : Kind::None;
}

// Three answers: true, false, or nothing when neither source could be read. As root, a failed `ufw
// status` falls through to the rule file.
std::optional<bool> LinuxFirewallRule::ufw_allows(std::uint16_t port) {
  const std::string p = std::to_string(port);
  if (as_root_) {
    const auto status = runner_->run({"ufw", "status"});
    if (status.started && status.exit_code == 0) return status_allows(status.output, p);
  }
  // Without root `ufw status` refuses; its rule file may still be readable.
  if (const auto rules = read_file_(kUfwUserRules)) return user_rules_allow(*rules, p);
  return std::nullopt;
}

bool LinuxFirewallRule::present(std::uint16_t port) {
  switch (active_firewall()) {
    case Kind::None: return true;
    case Kind::Firewalld: {
      const auto query = runner_->run({"firewall-cmd", "--query-port=" + std::to_string(port) + "/tcp"});
      // The query answers through its exit code: 0 means the port is open.
      return query.started && query.exit_code == 0;
    }
    case Kind::Ufw: {
      // This tests whether there is an answer, not what it says: a readable "no" returns false
      // here and never reaches added_.
      if (auto allows = ufw_allows(port)) return *allows;
      // Unreadable without root: trust a rule this run added itself.
      return added_ == port;
    }
  }
  return false;
}

// The vector is taken by value, so the prefix goes into a copy: {"ufw", "allow", …} runs as
// {"pkexec", "ufw", "allow", …}.
ProcessOutcome LinuxFirewallRule::elevated(std::vector<std::string> argv) {
  if (!as_root_) argv.insert(argv.begin(), "pkexec");
  return runner_->run(argv);
}

ProcessOutcome LinuxFirewallRule::add(std::uint16_t port) {
  const std::string p = std::to_string(port) + "/tcp";
  switch (active_firewall()) {
    case Kind::None: {
      // A default ProcessOutcome reads as "could not be started", so success has to be spelled out
      // when no command is needed.
      ProcessOutcome nothing_to_do;
      nothing_to_do.started = true;
      nothing_to_do.exit_code = 0;
      return nothing_to_do;
    }
    case Kind::Ufw: {
      // ufw skips a rule it already has, so a second fix leaves one rule.
      auto outcome = elevated({"ufw", "allow", p, "comment", kFirewallRuleName});
      // Recorded only on success, and a later port replaces it; present() falls back on this when
      // the rules are unreadable.
      if (outcome.started && outcome.exit_code == 0) added_ = port;
      return outcome;
    }
    case Kind::Firewalld: {
      // Now, and for the next boot.
      auto outcome = elevated({"firewall-cmd", "--add-port=" + p});
      // A refusal or failure ends it here, so the permanent rule is not attempted. Otherwise the
      // caller gets the outcome of the second command, which goes through elevated() separately.
      if (!outcome.started || outcome.exit_code != 0) return outcome;
      return elevated({"firewall-cmd", "--permanent", "--add-port=" + p});
    }
  }
  return {};
}

std::shared_ptr<FirewallRule> system_firewall_rule() {
  auto read_file = [](const std::string& path) -> std::optional<std::string> {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A read error partway must not pass off the text so far as the whole file.
    if (in.bad()) return std::nullopt;
    return text;
  };
  // The effective user id is the one that decides this process's rights.
  return std::make_shared<LinuxFirewallRule>(std::make_shared<SystemProcessRunner>(), read_file, ::geteuid() == 0);
}

}  // namespace orv::platform
