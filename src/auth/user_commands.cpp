#include "auth/user_commands.hpp"

#include <mutex>
#include <optional>
#include <string_view>
#include <utility>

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

// Does the old default account's hash still take its well-known PIN? bcrypt answers the same
// for the same hash every time, so the last answer is kept: setup_status does not hash on every
// call while the old account waits to be taken over.
bool takes_default_pin(const std::string& hash) {
  static std::mutex mutex;
  static std::optional<std::pair<std::string, bool>> last;
  {
    std::lock_guard lock(mutex);
    if (last && last->first == hash) return last->second;
  }
  const bool yes = verify_pin("7605", hash);
  std::lock_guard lock(mutex);
  last = {hash, yes};
  return yes;
}

// What first-run set-up depends on, read under the database lock; any hash is checked after.
struct SetupState {
  int super_admins = 0;  // rows with is_super_admin = 1, counted up to 2
  // The old default account's hash, when that account is the only super admin.
  std::optional<std::string> old_default_hash;
};

SetupState read_setup_state(db::Connection& conn) {
  auto st = db::prepare(conn, "SELECT id, employee_id, pin_hash FROM users WHERE is_super_admin = 1 LIMIT 2");
  SetupState state;
  bool old_default = false;
  std::optional<std::string> hash;
  while (st.step()) {
    ++state.super_admins;
    old_default = db::column_text_if(st, 0) == kOldAdminId && db::column_text_if(st, 1) == "ADMIN";
    hash = db::column_text_if(st, 2);
  }
  if (state.super_admins == 1 && old_default && hash) state.old_default_hash = hash;
  return state;
}

// No super admin yet, or only the old default account, still taking its PIN.
bool needs_setup(const SetupState& state) {
  if (state.super_admins == 0) return true;
  return state.old_default_hash && takes_default_pin(*state.old_default_hash);
}

Result setup_status(CommandContext& ctx, const Args&) {
  const auto state = ctx.app.db.with(read_setup_state);
  return Json{{"needsSetup", needs_setup(state)}};
}

Result setup_super_admin(CommandContext& ctx, const Args& args) {
  const std::string employee_id = trim_spaces(args.str("employeeId"));
  const std::string name = trim_spaces(args.str("name"));
  const std::string pin = args.str("pin");
  if (!valid_employee_id(employee_id)) throw CommandError(msg::kEmployeeIdRule);
  if (!valid_name(name)) throw CommandError(msg::kNameRule);
  if (!valid_pin(pin)) throw CommandError(msg::kPinRule);
  // A finished set-up is refused before anything is hashed: this command is open to anyone.
  const auto checked = ctx.app.db.with(read_setup_state);
  if (!needs_setup(checked)) throw CommandError(msg::kSetupDone);
  const std::string hash = hash_pin(pin);

  const auto changed = ctx.app.db.with([&](db::Connection& conn) -> std::int64_t {
    const auto now = read_setup_state(conn);
    if (now.super_admins == 0) {
      return db::execute(conn,
                         "INSERT INTO users (id, employee_id, name, pin_hash, role_id, is_super_admin, is_active, "
                         "created_at) SELECT ?, ?, ?, ?, 'admin', 1, 1, strftime('%Y-%m-%dT%H:%M:%S', 'now', "
                         "'localtime') WHERE NOT EXISTS (SELECT 1 FROM users WHERE is_super_admin = 1)",
                         {"usr_" + new_uuid(), employee_id, name, hash});
    }
    // The old default account is taken over only while it is still the one checked above.
    if (!now.old_default_hash || now.old_default_hash != checked.old_default_hash) return 0;
    return db::execute(conn,
                       "UPDATE users SET employee_id = ?, name = ?, pin_hash = ?, is_active = 1 WHERE id = ? AND "
                       "employee_id = 'ADMIN' AND pin_hash = ?",
                       {employee_id, name, hash, kOldAdminId, *now.old_default_hash});
  });
  if (changed == 0) throw CommandError(msg::kSetupDone);
  return msg::kSuperAdminCreated;
}

Result login(CommandContext& ctx, const Args& args) {
  const std::string employee_id = args.str("employeeId");
  const std::string pin = args.str("pin");
  const auto limiter = ctx.app.sign_in_limiter;
  // Locked out: refused before the database is read or any hash checked, right PIN or not.
  if (const auto wait = limiter->begin_attempt(employee_id)) {
    return refusal(msg::locked_out((wait->count() + 59'999) / 60'000));
  }
  struct Row {
    SignInUser user;
    std::optional<std::string> hash;
  };
  const auto row = ctx.app.db.with([&](db::Connection& conn) -> std::optional<Row> {
    auto st = db::prepare(
        conn, "SELECT id, name, pin_hash, role_id, is_super_admin, is_active FROM users WHERE employee_id = ?",
        {employee_id});
    if (!st.step()) return std::nullopt;
    return Row{{st.column_text(0), db::column_text_json(st, 1), db::column_text_json(st, 3),
                flag_set(db::column_int_if(st, 4)), flag_set(db::column_int_if(st, 5))},
               db::column_text_if(st, 2)};
  });
  // Every refusal costs one bcrypt run, like a wrong PIN for a real user: an unknown ID and a
  // missing hash are checked against a dummy hash. An inactive account's own hash is checked,
  // and it is said to be inactive only to someone who knows its PIN.
  std::optional<std::string_view> hash;
  if (row && row->hash) hash = *row->hash;
  const bool right = check_pin_evenly(pin, hash);
  if (!row || !right) return refusal(msg::kSignInRefused);
  if (!row->user.active) return refusal(msg::kInactive);
  auto answer = finish_sign_in(ctx.app, row->user, msg::kLoginOk);
  if (answer.at("success") == true) limiter->succeeded(employee_id);
  return answer;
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
                {"is_super_admin", flag_set(db::column_int_if(st, 3))}};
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

// Whether `role_id` may be given to a user: a role that exists, or the one the user holds now
// (an older id without a roles row, kept so that saving a name does not need a new role).
bool role_allowed(db::Connection& conn, const std::string& role_id, const std::optional<std::string>& held) {
  if (held == role_id) return true;
  auto st = db::prepare(conn, "SELECT 1 FROM roles WHERE id = ?", {role_id});
  return st.step();
}

// A user setting their own new PIN proves they know the current one, so that a session left open
// at the counter cannot be used to take the account over. Wrong ones count per user.
void check_current_pin(app::AppContext& app, const std::string& user_id, const std::optional<std::string>& current) {
  if (!current || current->empty()) throw CommandError(msg::kCurrentPinNeeded);
  const auto limiter = app.sign_in_limiter;
  if (const auto wait = limiter->begin_attempt(LimitFor::OwnPinChange, user_id)) {
    throw CommandError(msg::locked_out((wait->count() + 59'999) / 60'000));
  }
  const auto hash = app.db.with([&](db::Connection& conn) -> std::optional<std::string> {
    auto st = db::prepare(conn, "SELECT pin_hash FROM users WHERE id = ?", {user_id});
    return st.step() ? db::column_text_if(st, 0) : std::nullopt;
  });
  std::optional<std::string_view> stored;
  if (hash) stored = *hash;
  if (!check_pin_evenly(*current, stored)) throw CommandError(msg::kCurrentPinWrong);
  limiter->succeeded(LimitFor::OwnPinChange, user_id);
}

Result save_user(CommandContext& ctx, const Args& args) {
  const std::string caller = user_for_token(ctx.app.sessions, args.str("token"), msg::kLogInAgain);
  const bool caller_is_admin =
      ctx.app.db.with([&](db::Connection& conn) { return is_active_super_admin(conn, caller); });
  const auto id = args.opt_str("id");
  if (id && !caller_is_admin && *id != caller) throw CommandError(msg::kOwnRowOnly);

  const std::string employee_id = trim_spaces(args.str("employeeId"));
  if (!valid_employee_id(employee_id)) throw CommandError(msg::kEmployeeIdRule);
  const std::string name = trim_spaces(args.str("name"));
  if (!valid_user_name(name)) throw CommandError(msg::kUserNameRule);
  // Only 0 and 1 are flags (see flag_set); anything else is refused before a hash or a write.
  const std::int64_t super_admin = args.integer("isSuperAdmin");
  if (!valid_flag(super_admin)) throw CommandError(msg::kSuperAdminFlag);
  const std::int64_t active = args.integer("isActive");
  if (!valid_flag(active)) throw CommandError(msg::kActiveFlag);
  std::optional<std::string> new_pin;
  if (auto pin = args.opt_str("pin")) {
    std::string trimmed = trim_spaces(*pin);
    if (!trimmed.empty()) {
      if (!valid_pin(trimmed)) throw CommandError(msg::kPinRule);
      new_pin = std::move(trimmed);
    }
  }
  if (!id && !caller_is_admin) throw CommandError(msg::kOnlySuperAdminAdds);
  if (new_pin && id == caller) check_current_pin(ctx.app, caller, args.opt_str("currentPin"));
  std::optional<std::string> hash;
  if (new_pin) hash = hash_pin(*new_pin);
  const std::string role_id = args.str("roleId");

  if (!id) {
    if (!hash) throw CommandError(msg::kPinRequired);
    ctx.app.db.with([&](db::Connection& conn) {
      if (!role_allowed(conn, role_id, std::nullopt)) throw CommandError(msg::kNoSuchRole);
      db::execute(conn,
                  "INSERT INTO users (id, employee_id, name, pin_hash, role_id, is_super_admin, is_active, created_at) "
                  "VALUES (?, ?, ?, ?, ?, ?, ?, strftime('%Y-%m-%dT%H:%M:%S', 'now', 'localtime'))",
                  {"usr_" + new_uuid(), employee_id, name, *hash, role_id, super_admin, active});
    });
    return msg::kUserCreated;
  }

  if (caller_is_admin) {
    bool ends_sessions = false;
    ctx.app.db.with([&](db::Connection& conn) {
      struct Before {
        std::optional<std::string> role_id;
        bool super_admin = false;
      };
      std::optional<Before> before;
      {
        auto st = db::prepare(conn, "SELECT role_id, is_super_admin FROM users WHERE id = ?", {*id});
        if (st.step()) before = Before{db::column_text_if(st, 0), flag_set(db::column_int_if(st, 1))};
      }
      if (!role_allowed(conn, role_id, before ? before->role_id : std::nullopt)) throw CommandError(msg::kNoSuchRole);
      if (!(flag_set(super_admin) && flag_set(active)) && is_active_super_admin(conn, *id)) {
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
      ends_sessions = !flag_set(active) ||
                      (before && (before->role_id != role_id || before->super_admin != flag_set(super_admin)));
    });
    // A user deactivated or given another role (or super-admin flag) is signed out everywhere at
    // once, the caller too if it is them. After the change is written, outside the database lock:
    // a sign-in finishing meanwhile checks the row again once its session is open (finish_sign_in).
    if (ends_sessions) ctx.app.sessions.remove_user(*id);
    return msg::kUserUpdated;
  }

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
  // The three commands that run bcrypt (about a fifth of a second each) run on the pool, so
  // that no hash holds the command thread; their database work goes through DbState's lock.
  table.add({"setup_super_admin",
             {required("employeeId", ArgKind::String), required("name", ArgKind::String),
              required("pin", ArgKind::String)},
             setup_super_admin, ipc::RunsOn::Async, ipc::Access::Open});
  table.add({"login", {required("employeeId", ArgKind::String), required("pin", ArgKind::String)}, login,
             ipc::RunsOn::Async, ipc::Access::Open});
  table.add({"session_check", {required("token", ArgKind::String)}, session_check, ipc::RunsOn::Ui,
             ipc::Access::Open});
  table.add({"logout", {required("token", ArgKind::String)}, logout, ipc::RunsOn::Ui, ipc::Access::Open});
  table.add({"save_user",
             {required("token", ArgKind::String), optional("id", ArgKind::String),
              required("employeeId", ArgKind::String), required("name", ArgKind::String),
              optional("pin", ArgKind::String), optional("currentPin", ArgKind::String),
              required("roleId", ArgKind::String),
              required("isSuperAdmin", ArgKind::Integer), required("isActive", ArgKind::Integer)},
             save_user, ipc::RunsOn::Async});
}

}  // namespace orv::auth
