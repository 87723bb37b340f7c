#include "devices/firewall/firewall_commands.hpp"

#include "core/error.hpp"
#include "devices/firewall/messages.hpp"
#include "devices/scanner/hub.hpp"
#include "devices/scanner/messages.hpp"
#include "devices/scanner/scanner_commands.hpp"
#include "ipc/command_table.hpp"
#include "platform/firewall.hpp"

namespace orv::devices::firewall {
namespace {

using ipc::Args;
using ipc::CommandContext;
using ipc::Json;
using ipc::Result;

platform::FirewallRule& rule_of(scanner::ScannerHub& hub) {
  if (!hub.firewall()) throw CommandError(scanner::msg::kNotStarted);
  return *hub.firewall();
}

// The rule covers the plain port and, while it listens, the secure one.
Result mobile_firewall_status(CommandContext& ctx, const Args&) {
  auto& hub = scanner::hub_of(ctx);
  const bool present = rule_of(hub).present(hub.phone_ports());
  return Json{{"supported", true}, {"rulePresent", present}, {"system", platform::firewall_system_name()}};
}

Result mobile_fix_firewall(CommandContext& ctx, const Args&) {
  auto& hub = scanner::hub_of(ctx);
  auto& rule = rule_of(hub);
  const auto ports = hub.phone_ports();
  const auto outcome = rule.add(ports);
  if (!outcome.started) return Result::fail(outcome.error);
  if (outcome.exit_code != 0) return Result::fail(msg::kNotGranted);
  if (!rule.present(ports)) return Result::fail(msg::kNotAdded);
  return std::string(msg::kFixed);
}

}  // namespace

// Both wait for outside programs (the fix for the user's password), so they run on the pool
// and leave the other commands free meanwhile.
void register_firewall_commands(ipc::CommandTable& table) {
  table.add({"mobile_firewall_status", {}, mobile_firewall_status, ipc::RunsOn::Device});
  table.add({"mobile_fix_firewall", {}, mobile_fix_firewall, ipc::RunsOn::Device});
}

}  // namespace orv::devices::firewall
