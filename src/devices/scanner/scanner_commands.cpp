#include "devices/scanner/scanner_commands.hpp"

#include <fmt/format.h>

#include "app/app_context.hpp"
#include "auth/messages.hpp"
#include "auth/permissions.hpp"
#include "core/error.hpp"
#include "devices/firewall/firewall_commands.hpp"
#include "devices/scanner/hub.hpp"
#include "devices/scanner/messages.hpp"
#include "devices/scanner/pairing_code.hpp"
#include "ipc/command_table.hpp"

namespace orv::devices::scanner {
namespace {

using ipc::ArgKind;
using ipc::Args;
using ipc::CommandContext;
using ipc::Result;

// What the desktop's QR code carries.
Json pairing_info(const ScannerHub& hub) {
  return Json{{"app", "orvenil"}, {"v", 1}, {"h", hub.pairing_hosts()}, {"p", hub.port()}, {"t", hub.pairing_code()}};
}

Result get_mobile_pairing_info(CommandContext& ctx, const Args&) { return pairing_info(hub_of(ctx)); }

// A fresh code, made and kept like the first one, in force at once: phones paired with the
// old one are let go and must scan the new QR. Nothing changes when it cannot be saved. Only
// those who may change settings make one (the dispatcher has checked the session already).
Result mobile_new_pairing_code(CommandContext& ctx, const Args& args) {
  auth::guard(ctx.app, args.str("token"), {"settings", "edit"}, ipc::kSessionRequired, auth::msg::kDenySettings);
  auto& hub = hub_of(ctx);
  std::string code = new_pairing_code();
  if (auto error = save_pairing_code(ctx.app.data_dir, code)) {
    throw CommandError(fmt::format(fmt::runtime(msg::kNewCodeNotSaved), *error));
  }
  hub.set_pairing_code(std::move(code));
  return pairing_info(hub);
}

Result mobile_server_status(CommandContext& ctx, const Args&) { return hub_of(ctx).status().to_json(); }

Result mobile_set_context(CommandContext& ctx, const Args& args) {
  hub_of(ctx).publish_context(args.json("context"));
  return nullptr;
}

Result mobile_respond(CommandContext& ctx, const Args& args) {
  return hub_of(ctx).respond(args.str("requestId"), args.json("result"));
}

Result mobile_approve(CommandContext& ctx, const Args& args) {
  return hub_of(ctx).approve(args.str("requestId"), args.boolean("allow"));
}

Result mobile_broadcast(CommandContext& ctx, const Args& args) {
  hub_of(ctx).broadcast(args.json("message"));
  return nullptr;
}

}  // namespace

ScannerHub& hub_of(CommandContext& ctx) {
  if (!ctx.app.scanner) throw CommandError(msg::kNotStarted);
  return *ctx.app.scanner;
}

void register_scanner_commands(ipc::CommandTable& table) {
  table.add({"get_mobile_pairing_info", {}, get_mobile_pairing_info});
  table.add({"mobile_new_pairing_code", {}, mobile_new_pairing_code});
  table.add({"mobile_server_status", {}, mobile_server_status, ipc::RunsOn::Async});
  table.add({"mobile_set_context", {ipc::required("context", ArgKind::Any)}, mobile_set_context});
  table.add({"mobile_respond",
             {ipc::required("requestId", ArgKind::String), ipc::required("result", ArgKind::Any)},
             mobile_respond});
  table.add({"mobile_approve",
             {ipc::required("requestId", ArgKind::String), ipc::required("allow", ArgKind::Boolean)},
             mobile_approve});
  table.add({"mobile_broadcast", {ipc::required("message", ArgKind::Any)}, mobile_broadcast});
  firewall::register_firewall_commands(table);
}

}  // namespace orv::devices::scanner
