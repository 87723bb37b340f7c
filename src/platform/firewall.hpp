#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/process.hpp"

namespace orv::platform {

inline constexpr const char* kFirewallRuleName = "Orvenil Mobile Scanner";

// The host firewall's inbound rule for the phone scanner's TCP port.
class FirewallRule {
 public:
  virtual ~FirewallRule() = default;
  // True when the host firewall lets phones reach the port.
  virtual bool present(std::uint16_t port) = 0;
  // Adds the rule with administrator rights, asking the user for them when needed. Not
  // started: nothing could be run; exit code other than 0: refused or failed.
  virtual ProcessOutcome add(std::uint16_t port) = 0;
};

// Linux: with no host firewall active nothing blocks the port and no rule is needed. With
// firewalld running, or ufw enabled, the rule is checked and added through them; adding runs
// under pkexec unless this process is already root.
class LinuxFirewallRule final : public FirewallRule {
 public:
  using FileReader = std::function<std::optional<std::string>(const std::string& path)>;

  LinuxFirewallRule(std::shared_ptr<ProcessRunner> runner, FileReader read_file, bool as_root);

  enum class Kind { None, Ufw, Firewalld };
  Kind active_firewall();

  bool present(std::uint16_t port) override;
  ProcessOutcome add(std::uint16_t port) override;

 private:
  ProcessOutcome elevated(std::vector<std::string> argv);
  std::optional<bool> ufw_allows(std::uint16_t port);

  std::shared_ptr<ProcessRunner> runner_;
  FileReader read_file_;
  bool as_root_;
  std::optional<std::uint16_t> added_;  // the port this process added a ufw rule for
};

// The Linux rule on the real system.
std::shared_ptr<FirewallRule> system_firewall_rule();

}  // namespace orv::platform
