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

Result mobile_server_status(CommandContext& ctx, const Args&) {
  auto& hub = hub_of(ctx);
  Json status = hub.status().to_json();
  status["tls"] = hub.tls_status().to_json();
  return status;
}

// The two commands a front end still calls once it is signed out (or its session ended under
// it): they then only tell phones that the desktop is locked, whatever they were given.
bool signed_in(CommandContext& ctx, const Args& args) {
  const auto token = args.opt_str("token");
  return token && ctx.app.sessions.user_for(*token).has_value();
}

Json locked_context() {
  return Json{{"page", "login"},
              {"mode", "idle"},
              {"label", msg::kLockedLabel},
              {"hint", msg::kLockedHint},
              {"attachTarget", nullptr}};
}

Json logged_out_answer() { return Json{{"ok", false}, {"code", "logged_out"}, {"message", msg::kLockedHint}}; }

Result mobile_set_context(CommandContext& ctx, const Args& args) {
  auto& hub = hub_of(ctx);
  hub.publish_context(signed_in(ctx, args) ? args.json("context") : locked_context());
  return nullptr;
}

Result mobile_respond(CommandContext& ctx, const Args& args) {
  auto& hub = hub_of(ctx);
  return hub.respond(args.str("requestId"), signed_in(ctx, args) ? args.json("result") : logged_out_answer());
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
  // A token of their own: without a session they still answer, saying the desktop is locked.
  table.add({"mobile_set_context",
             {ipc::optional("token", ArgKind::String), ipc::required("context", ArgKind::Any)},
             mobile_set_context});
  table.add({"mobile_respond",
             {ipc::optional("token", ArgKind::String), ipc::required("requestId", ArgKind::String),
              ipc::required("result", ArgKind::Any)},
             mobile_respond});
  table.add({"mobile_approve",
             {ipc::required("requestId", ArgKind::String), ipc::required("allow", ArgKind::Boolean)},
             mobile_approve});
  table.add({"mobile_broadcast", {ipc::required("message", ArgKind::Any)}, mobile_broadcast});
  firewall::register_firewall_commands(table);
}

}  // namespace orv::devices::scanner
