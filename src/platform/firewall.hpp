#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/process.hpp"

namespace orv::platform {

inline constexpr const char* kFirewallRuleName = "Orvenil Mobile Scanner";
// In the data folder: the rule this program added last, for firewalls whose rules a user who
// is not root cannot read back.
inline constexpr const char* kFirewallMemoryFile = "mobile_firewall_rule";

using Ports = std::vector<std::uint16_t>;

// The host firewall's inbound rule for the phone scanner's TCP ports (plain and secure).
class FirewallRule {
 public:
  virtual ~FirewallRule() = default;
  // True when the host firewall lets phones reach every one of `ports`.
  virtual bool present(const Ports& ports) = 0;
  // Adds the rule for `ports` with administrator rights, asking the user for them when
  // needed. Not started: nothing could be run; exit code other than 0: refused or failed.
  virtual ProcessOutcome add(const Ports& ports) = 0;
};

// Linux: with no host firewall active nothing blocks the ports and no rule is needed. With
// firewalld running, or ufw enabled, the rule is checked and added through them; adding runs
// under pkexec unless this process is already root. A rule added is remembered in
// `memory_file` (when given), since ufw's rules cannot be read back without root.
class LinuxFirewallRule final : public FirewallRule {
 public:
  using FileReader = std::function<std::optional<std::string>(const std::string& path)>;

  LinuxFirewallRule(std::shared_ptr<ProcessRunner> runner, FileReader read_file, bool as_root,
                    std::filesystem::path memory_file = {});

  enum class Kind { None, Ufw, Firewalld };
  Kind active_firewall();

  bool present(const Ports& ports) override;
  ProcessOutcome add(const Ports& ports) override;

 private:
  ProcessOutcome elevated(std::vector<std::string> argv);
  std::optional<bool> ufw_allows(const Ports& ports);
  bool remembered(Kind kind, const Ports& ports) const;
  void remember(Kind kind, const Ports& ports);

  std::shared_ptr<ProcessRunner> runner_;
  FileReader read_file_;
  bool as_root_;
  std::filesystem::path memory_file_;
  std::set<std::uint16_t> added_;  // ports this process added a ufw rule for
};

// The Linux rule on the real system, remembered in `data_dir`.
std::shared_ptr<FirewallRule> system_firewall_rule(const std::filesystem::path& data_dir);

// "linux" or "windows": which system's wording the settings screen uses.
const char* firewall_system_name();

}  // namespace orv::platform
