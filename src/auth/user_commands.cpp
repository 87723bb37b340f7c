#include "auth/user_commands.hpp"

#include "app/app_context.hpp"
#include "auth/identity.hpp"
#include "auth/messages.hpp"
#include "auth/pin_hash.hpp"
#include "auth/rules.hpp"
#include "auth/sign_in.hpp"
#include "core/error.hpp"
#include "core/uuid.hpp"
#include "db/bind.hpp"
#include "ipc/command_table.hpp"

namespace orv::auth {
namespace {

using ipc::ArgKind;
using ipc::Args;
using ipc::CommandContext;
using ipc::Json;
using ipc::Result;

constexpr const char* kOldAdminId = "usr_admin_001";

// True while the old default account is the only super admin and still takes its PIN.
bool needs_first_run(db::Connection& conn) {
  auto st = db::prepare(conn, "SELECT id, employee_id, pin_hash FROM users WHERE is_super_admin = 1");
  int rows = 0;
  bool is_old_default = false;
  while (st.step()) {
    if (++rows > 1) return false;
    const auto hash = db::column_text_if(st, 2);
    is_old_default = db::column_text_if(st, 0) == kOldAdminId && db::column_text_if(st, 1) == "ADMIN" && hash &&
                     verify_pin("7605", *hash);
  }
  return rows == 1 && is_old_default;
}

Result setup_status(CommandContext& ctx, const Args&) {
  return ctx.app.db.with([](db::Connection& conn) {
    auto st = db::prepare(conn, "SELECT COUNT(*) as count FROM users WHERE is_super_admin = 1");
    const bool none = !st.step() || st.column_int(0) == 0;
    return Json{{"needsSetup", none || needs_first_run(conn)}};
  });
}

Result setup_super_admin(CommandContext& ctx, const Args& args) {
  const std::string employee_id = trim_spaces(args.str("employeeId"));
  const std::string name = trim_spaces(args.str("name"));
  const std::string pin = args.str("pin");
  if (!valid_employee_id(employee_id)) throw CommandError(msg::kEmployeeIdRule);
  if (!valid_name(name)) throw CommandError(msg::kNameRule);
  if (!valid_pin(pin)) throw CommandError(msg::kPinRule);
  const std::string hash = hash_pin(pin);

  const auto changed = ctx.app.db.with([&](db::Connection& conn) {
    if (needs_first_run(conn)) {
      return db::execute(conn,
                         "UPDATE users SET employee_id = ?, name = ?, pin_hash = ?, is_active = 1 WHERE id = ? AND "
                         "employee_id = 'ADMIN'",
                         {employee_id, name, hash, kOldAdminId});
    }
    return db::execute(conn,
                       "INSERT INTO users (id, employee_id, name, pin_hash, role_id, is_super_admin, is_active, "
                       "created_at) SELECT ?, ?, ?, ?, 'admin', 1, 1, strftime('%Y-%m-%dT%H:%M:%S', 'now', "
                       "'localtime') WHERE NOT EXISTS (SELECT 1 FROM users WHERE is_super_admin = 1)",
                       {"usr_" + new_uuid(), employee_id, name, hash});
  });
  if (changed == 0) throw CommandError(msg::kSetupDone);
  return msg::kSuperAdminCreated;
}

Result login(CommandContext& ctx, const Args& args) {
  const std::string employee_id = args.str("employeeId");
  const std::string pin = args.str("pin");
  struct Row {
    SignInUser user;
    std::optional<std::string> hash;
  };
  const auto row = ctx.app.db.with([&](db::Connection& conn) -> std::optional<Row> {
    auto st = db::prepare(
        conn, "SELECT id, name, pin_hash, role_id, is_super_admin, is_active FROM users WHERE employee_id = ?",
        {employee_id});
    if (!st.step()) return std::nullopt;
    return Row{{st.column_text(0), db::column_text_json(st, 1), db::column_text_json(st, 3), db::column_int_if(st, 4) == 1,
                db::column_int_if(st, 5) == 1},
               db::column_text_if(st, 2)};
  });
  if (!row) return refusal(msg::kUserNotFound);
  if (!row->user.active) return refusal(msg::kInactive);
  if (!row->hash || !verify_pin(pin, *row->hash)) return refusal(msg::kInvalidPin);
  return finish_sign_in(ctx.app, row->user, msg::kLoginOk);
}

Result session_check(CommandContext& ctx, const Args& args) {
  const std::string token = args.str("token");
  const auto user = ctx.app.sessions.user_for(token);
  if (!user) return Json{{"valid", false}};
  auto session = ctx.app.db.with([&](db::Connection& conn) -> std::optional<Json> {
    auto st = db::prepare(conn, "SELECT id, name, role_id, is_super_admin FROM users WHERE id = ? AND is_active = 1",
                          {*user});
    if (!st.step()) return std::nullopt;
    return Json{{"valid", true},
                {"user_id", st.column_text(0)},
                {"name", db::column_text_json(st, 1)},
                {"role_id", db::column_text_json(st, 2)},
                {"is_super_admin", db::column_int_if(st, 3) == 1}};
  });
  if (!session) {
    ctx.app.sessions.remove(token);
    return Json{{"valid", false}};
  }
  return *session;
}

Result logout(CommandContext& ctx, const Args& args) {
  try {
    return ctx.app.sessions.remove(args.str("token"));
  } catch (const CommandError&) {
    return false;  // a poisoned session table signs nobody out, and says so
  }
}

Result save_user(CommandContext& ctx, const Args& args) {
  const std::string caller = user_for_token(ctx.app.sessions, args.str("token"), msg::kLogInAgain);
  const bool caller_is_admin =
      ctx.app.db.with([&](db::Connection& conn) { return is_active_super_admin(conn, caller); });

  const std::string employee_id = trim_spaces(args.str("employeeId"));
  if (!valid_employee_id(employee_id)) throw CommandError(msg::kEmployeeIdRule);
  std::optional<std::string> hash;
  if (auto pin = args.opt_str("pin")) {
    const std::string trimmed = trim_spaces(*pin);
    if (!trimmed.empty()) {
      if (!valid_pin(trimmed)) throw CommandError(msg::kPinRule);
      hash = hash_pin(trimmed);
    }
  }
  const std::string name = args.str("name");
  const std::string role_id = args.str("roleId");
  const std::int64_t super_admin = args.integer("isSuperAdmin");
  const std::int64_t active = args.integer("isActive");
  const auto id = args.opt_str("id");

  if (!id) {
    if (!caller_is_admin) throw CommandError(msg::kOnlySuperAdminAdds);
    if (!hash) throw CommandError(msg::kPinRequired);
    ctx.app.db.with([&](db::Connection& conn) {
      db::execute(conn,
                  "INSERT INTO users (id, employee_id, name, pin_hash, role_id, is_super_admin, is_active, created_at) "
                  "VALUES (?, ?, ?, ?, ?, ?, ?, strftime('%Y-%m-%dT%H:%M:%S', 'now', 'localtime'))",
                  {"usr_" + new_uuid(), employee_id, name, *hash, role_id, std::to_string(super_admin),
                   std::to_string(active)});
    });
    return msg::kUserCreated;
  }

  if (caller_is_admin) {
    ctx.app.db.with([&](db::Connection& conn) {
      if (!(super_admin != 0 && active != 0) && is_active_super_admin(conn, *id)) {
        auto st = db::prepare(
            conn, "SELECT COUNT(*) as count FROM users WHERE is_super_admin = 1 AND is_active = 1 AND id != ?", {*id});
        if (st.step() && st.column_int(0) == 0) throw CommandError(msg::kLastSuperAdmin);
      }
      if (hash) {
        db::execute(conn,
                    "UPDATE users SET employee_id = ?, name = ?, pin_hash = ?, role_id = ?, is_super_admin = ?, "
                    "is_active = ? WHERE id = ?",
                    {employee_id, name, *hash, role_id, super_admin, active, *id});
      } else {
        db::execute(conn,
                    "UPDATE users SET employee_id = ?, name = ?, role_id = ?, is_super_admin = ?, is_active = ? "
                    "WHERE id = ?",
                    {employee_id, name, role_id, super_admin, active, *id});
      }
    });
    return msg::kUserUpdated;
  }

  if (*id != caller) throw CommandError(msg::kOwnRowOnly);
  ctx.app.db.with([&](db::Connection& conn) {
    if (hash) {
      db::execute(conn, "UPDATE users SET name = ?, pin_hash = ? WHERE id = ?", {name, *hash, *id});
    } else {
      db::execute(conn, "UPDATE users SET name = ? WHERE id = ?", {name, *id});
    }
  });
  return msg::kUserUpdated;
}

}  // namespace

void register_user_commands(ipc::CommandTable& table) {
  using ipc::optional;
  using ipc::required;
  table.add({"setup_status", {}, setup_status, ipc::RunsOn::Ui, ipc::Access::Open});
  table.add({"setup_super_admin",
             {required("employeeId", ArgKind::String), required("name", ArgKind::String),
              required("pin", ArgKind::String)},
             setup_super_admin, ipc::RunsOn::Ui, ipc::Access::Open});
  table.add({"login", {required("employeeId", ArgKind::String), required("pin", ArgKind::String)}, login,
             ipc::RunsOn::Ui, ipc::Access::Open});
  table.add({"session_check", {required("token", ArgKind::String)}, session_check, ipc::RunsOn::Ui,
             ipc::Access::Open});
  table.add({"logout", {required("token", ArgKind::String)}, logout, ipc::RunsOn::Ui, ipc::Access::Open});
  table.add({"save_user",
             {required("token", ArgKind::String), optional("id", ArgKind::String),
              required("employeeId", ArgKind::String), required("name", ArgKind::String),
              optional("pin", ArgKind::String), required("roleId", ArgKind::String),
              required("isSuperAdmin", ArgKind::Integer), required("isActive", ArgKind::Integer)},
             save_user});
}

}  // namespace orv::auth
