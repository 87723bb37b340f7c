/*
 * Confirms that an employee ID and PIN typed during someone else's session belong to an admin. The
 * command resolves the caller from the token, the check passes the limiter, a user lookup, the PIN
 * hash and a second look at the user's rights, and a grant is audited before it is answered. The
 * limiter in AppContext carries the count of attempts from one call to the next.
 */
#include "auth/admin_pin.hpp"

#include "audit/audit.hpp"
#include "auth/identity.hpp"
#include "auth/messages.hpp"
#include "auth/permissions.hpp"
#include "auth/pin_hash.hpp"
#include "auth/rules.hpp"
#include "db/bind.hpp"
#include "ipc/command_table.hpp"

namespace orv::auth {
namespace {

using ipc::Json;

// A copy of the user's row, so the hash can be checked after the database lock is released.
struct Candidate {
  std::string id;
  bool active = false;
  std::optional<std::string> hash;
};

// counted_as is whose attempts are limited and employee_id is whose PIN is tested; the two are
// separate so that one person's guesses can be charged to them while they type another's ID.
AdminPinCheck check_counted(app::AppContext& app, LimitFor kind, const std::string& counted_as,
                            const std::string& employee_id, const std::string& pin) {
  const auto limiter = app.sign_in_limiter;
  if (const auto wait = limiter->begin_attempt(kind, counted_as)) {
    // Rounds up to whole units of 60,000: a wait of 1 gives 1 and 60,001 gives 2, so a remaining
    // wait is not shown as 0.
    return {std::nullopt, msg::locked_out((wait->count() + 59'999) / 60'000)};
  }
  const auto row = app.db.with([&](db::Connection& conn) -> std::optional<Candidate> {
    auto st = db::prepare(conn, "SELECT id, is_active, pin_hash FROM users WHERE employee_id = ?", {employee_id});
    if (!st.step()) return std::nullopt;
    return Candidate{st.column_text(0), flag_set(db::column_int_if(st, 1)), db::column_text_if(st, 2)};
  });
  // Stays empty for an unknown ID, an inactive user or one without a PIN, yet the check below
  // still runs. Using row->id afterwards relies on an empty hash being refused there. The view
  // points into row, which must outlive it.
  std::optional<std::string_view> hash;
  if (row && row->active && row->hash) hash = *row->hash;
  if (!check_pin_evenly(pin, hash)) return {std::nullopt, msg::kNotAnAdmin};
  // Read again after the hash: a user deactivated or demoted meanwhile is not granted. Only a
  // grant forgets the count: a right PIN of someone who may not approve (the caller's own) must
  // not reset the guesses at an admin's.
  if (!app.db.with([&](db::Connection& conn) { return is_admin(conn, row->id); })) {
    return {std::nullopt, msg::kNotAnAdmin};
  }
  limiter->succeeded(kind, counted_as);
  return {row->id, ""};
}

ipc::Result verify_admin_pin(ipc::CommandContext& ctx, const ipc::Args& args) {
  const std::string caller = user_for_token(ctx.app.sessions, args.str("token"), msg::kSessionExpired);
  const std::string employee_id = args.str("employeeId");
  const auto check = check_admin_pin(ctx.app, caller, employee_id, args.str("pin"));
  // A refusal is a normal answer with authorized set to false, and it writes no audit row.
  if (!check.admin_id) return Json{{"authorized", false}, {"message", check.message}};
  // The row names the caller as the actor and the admin as the record. The replace handler
  // substitutes invalid UTF-8 in the typed ID, where the default one would throw and lose the
  // grant.
  audit::write_audit(ctx.app.db, {caller, "auth", "admin_authorize", *check.admin_id, "{}",
                                  Json{{"employeeId", employee_id}, {"adminUserId", *check.admin_id}}.dump(
                                      -1, ' ', false, Json::error_handler_t::replace)});
  return Json{{"authorized", true}, {"userId", *check.admin_id}};
}

}  // namespace

AdminPinCheck check_admin_pin(app::AppContext& app, const std::string& caller_id, const std::string& employee_id,
                              const std::string& pin) {
  return check_counted(app, LimitFor::AdminPinBy, caller_id, employee_id, pin);
}

void register_admin_pin_commands(ipc::CommandTable& table) {
  using ipc::ArgKind;
  using ipc::required;
  // bcrypt runs here, so the command runs on the pool like login.
  table.add({"verify_admin_pin",
             {required("token", ArgKind::String), required("employeeId", ArgKind::String),
              required("pin", ArgKind::String)},
             verify_admin_pin, ipc::RunsOn::Async});
}

}  // namespace orv::auth
