/*
 * Manages fingerprint sign-in: reports whether a reader can be used, lists pairings, and adds,
 * uses or removes them. A pairing ties a user to an operating-system account name, so the name
 * found at enrolment must be found again at unlock. Enrolling and unlocking both check the reader,
 * then the database, then show the prompt, and write to the database after it was passed. The
 * database is used in short separate steps, so its lock is not held while a person is being waited
 * for.
 */
#include "auth/biometric_commands.hpp"

#include "app/app_context.hpp"
#include "auth/identity.hpp"
#include "auth/messages.hpp"
#include "auth/rules.hpp"
#include "auth/sign_in.hpp"
#include "core/error.hpp"
#include "core/local_time.hpp"
#include "core/uuid.hpp"
#include "db/bind.hpp"
#include "ipc/command_table.hpp"
#include "platform/data_folder.hpp"

namespace orv::auth {
namespace {

using ipc::ArgKind;
using ipc::Args;
using ipc::CommandContext;
using ipc::Json;
using ipc::Result;
using platform::FingerprintAvailability;

// The platform recorded with every enrolment; stored files and the screens know this value.
constexpr const char* kPlatform = "windows";

// Goes through the environment lookup in AppContext, so tests can choose the account name.
std::string account(const app::AppContext& app) { return os_account_name(app.env); }

// Lists the pairings of active users, either for the current operating-system account or for all
// of them. Pairings of inactive users stay in the table but are left out here.
Json enrollments(CommandContext& ctx, bool here_only) {
  const std::string current = account(ctx.app);
  return ctx.app.db.with([&](db::Connection& conn) {
    std::string sql =
        "SELECT b.user_id, b.os_account, b.platform, b.created_at, u.name AS user_name, u.employee_id FROM "
        "biometric_enrollments b JOIN users u ON u.id = b.user_id WHERE u.is_active = 1";
    if (here_only) sql += " AND b.os_account = ?";
    // The parameter may be bound only when the extra condition, and with it the placeholder, was
    // added.
    auto st = here_only ? db::prepare(conn, sql, {current}) : db::prepare(conn, sql);
    Json list = Json::array();
    while (st.step()) {
      const auto os = db::column_text_if(st, 1);
      list.push_back({{"user_id", db::column_text_json(st, 0)},
                      {"user_name", db::column_text_json(st, 4)},
                      {"employee_id", db::column_text_json(st, 5)},
                      {"os_account", db::column_text_json(st, 1)},
                      {"platform", db::column_text_json(st, 2)},
                      {"created_at", db::column_text_json(st, 3)},
                      {"usable_here", os == current}});
    }
    return list;
  });
}

// Needs no session and shows no prompt. The reason is empty exactly when the reader is available.
Result biometric_status(CommandContext& ctx, const Args&) {
  const auto availability = ctx.app.fingerprint->availability();
  return Json{{"available", availability == FingerprintAvailability::Available},
              {"reason", availability_reason(availability)},
              {"os_account", account(ctx.app)},
              {"platform", kPlatform},
              {"label", "Fingerprint"}};
}

Result biometric_enrollments_here(CommandContext& ctx, const Args&) { return enrollments(ctx, true); }
Result biometric_enrollments_all(CommandContext& ctx, const Args&) { return enrollments(ctx, false); }

// Pairs a user with the current operating-system account. Problems are thrown as CommandError,
// unlike in biometric_unlock, which answers them through refusal(). The permission check comes
// first, so a caller without the right learns nothing about the reader or the user and sees no
// prompt.
Result biometric_enroll(CommandContext& ctx, const Args& args) {
  const std::string caller = user_for_token(ctx.app.sessions, args.str("token"), msg::kEnrollNeedsLogin);
  const std::string user_id = args.str("userId");
  // Users may enrol themselves; enrolling someone else takes an active super admin.
  if (caller != user_id) {
    const bool caller_is_admin =
        ctx.app.db.with([&](db::Connection& conn) { return is_active_super_admin(conn, caller); });
    if (!caller_is_admin) throw CommandError(msg::kEnrollOwnOnly);
  }
  const auto availability = ctx.app.fingerprint->availability();
  if (availability != FingerprintAvailability::Available) throw CommandError(availability_reason(availability));

  // A missing or inactive user throws, so an empty result here means that the user exists but has
  // no name stored; the prompt then says "this user".
  const auto name = ctx.app.db.with([&](db::Connection& conn) -> std::optional<std::string> {
    auto st = db::prepare(conn, "SELECT name FROM users WHERE id = ? AND is_active = 1", {user_id});
    if (!st.step()) throw CommandError(msg::kNoSuchActiveUser);
    return db::column_text_if(st, 0);
  });
  const std::string shown = name.value_or("this user");
  const std::string os = account(ctx.app);
  // A returned text is the reason for refusal. The existing pairing is still untouched at this
  // point, so a cancelled prompt does not lose it.
  if (auto refused = fingerprint_prompt(*ctx.app.fingerprint, "Enable fingerprint login for " + shown)) {
    throw CommandError(*refused);
  }
  ctx.app.db.with([&](db::Connection& conn) {
    // Replacing the pairing is one change: both statements or neither.
    db::Transaction tx(conn);
    // Deletes the pair's earlier row first, so enrolling again leaves one row for this user and
    // account. Pairings under other accounts stay.
    db::execute(conn, "DELETE FROM biometric_enrollments WHERE user_id = ? AND os_account = ?", {user_id, os});
    db::execute(conn,
                "INSERT INTO biometric_enrollments (id, user_id, os_account, platform, created_at) VALUES (?, ?, ?, "
                "?, ?)",
                {new_uuid(), user_id, os, kPlatform, local_timestamp()});
    tx.commit();
  });
  return msg::kEnrolled + shown;
}

// Signs a user in by fingerprint without a token, as no session exists yet. The user ID comes from
// the page, so the pairing for this account and the prompt together decide whether it is accepted.
Result biometric_unlock(CommandContext& ctx, const Args& args) {
  const std::string user_id = args.str("userId");
  const auto availability = ctx.app.fingerprint->availability();
  if (availability != FingerprintAvailability::Available) return refusal(availability_reason(availability));

  const std::string os = account(ctx.app);
  // Fetches is_active instead of filtering on it, so a deactivated user is told that they are
  // inactive rather than not enrolled.
  const auto row = ctx.app.db.with([&](db::Connection& conn) -> std::optional<SignInUser> {
    auto st = db::prepare(conn,
                          "SELECT u.id, u.name, u.role_id, u.is_super_admin, u.is_active FROM biometric_enrollments b "
                          "JOIN users u ON u.id = b.user_id WHERE b.user_id = ? AND b.os_account = ?",
                          {user_id, os});
    if (!st.step()) return std::nullopt;
    return SignInUser{st.column_text(0), db::column_text_json(st, 1), db::column_text_json(st, 2),
                      flag_set(db::column_int_if(st, 3)), flag_set(db::column_int_if(st, 4))};
  });
  if (!row) return refusal(msg::kNotEnrolledHere);
  if (!row->active) return refusal(msg::kInactive);
  // The name is kept as JSON and can be null, which get<std::string>() would reject by throwing.
  const std::string shown = row->name.is_string() ? row->name.get<std::string>() : std::string("this user");
  if (auto refused = fingerprint_prompt(*ctx.app.fingerprint, "Unlock Orvenil as " + shown)) return refusal(*refused);

  // Stamped after the prompt was passed, so last_used_at does not move for refused attempts.
  ctx.app.db.with([&](db::Connection& conn) {
    try {
      db::execute(conn, "UPDATE biometric_enrollments SET last_used_at = ? WHERE user_id = ? AND os_account = ?",
                  {local_timestamp(), row->id, os});
    } catch (const db::DbError&) {
      // Like last_login: a missed stamp does not stop the sign-in.
    }
  });
  return finish_sign_in(ctx.app, *row, msg::kFingerprintOk);
}

// Deletes pairings for one account, or for all accounts when no filter is sent. Removing something
// that is not there also answers kRemoved, so the command can be repeated.
Result biometric_remove(CommandContext& ctx, const Args& args) {
  const std::string caller = user_for_token(ctx.app.sessions, args.str("token"), msg::kUnauthorized);
  const std::string user_id = args.str("userId");
  const auto filter = args.opt_str("osAccountFilter");
  // The permission check and the delete share one call, so no other user of the database lock can
  // come between them.
  ctx.app.db.with([&](db::Connection& conn) {
    // Only the user themself or an active super admin may switch someone's fingerprint off.
    if (caller != user_id && !is_active_super_admin(conn, caller)) throw CommandError(msg::kRemoveOwnOnly);
    if (filter) {
      db::execute(conn, "DELETE FROM biometric_enrollments WHERE user_id = ? AND os_account = ?", {user_id, *filter});
    } else {
      db::execute(conn, "DELETE FROM biometric_enrollments WHERE user_id = ?", {user_id});
    }
  });
  return msg::kRemoved;
}

}  // namespace

// USER wins over USERNAME when both are set. The result is stored with a pairing and compared
// later, so changing this order could make existing pairings stop matching.
std::string os_account_name(const std::function<std::optional<std::string>(const char*)>& env) {
  for (const char* name : {"USER", "USERNAME"}) {
    if (auto v = env(name)) return *v;
  }
  return "unknown";
}

// Gives the text shown for each state; an empty one means available. Having no default lets
// compilers warn when a new state is added, and Other shares the general text after the switch.
std::string availability_reason(FingerprintAvailability availability) {
  switch (availability) {
    case FingerprintAvailability::Available: return "";
    case FingerprintAvailability::NoDevice: return msg::kNoReader;
    case FingerprintAvailability::NotSetUp: return msg::kNotSetUp;
    case FingerprintAvailability::DisabledByPolicy: return msg::kDisabledByPolicy;
    case FingerprintAvailability::Other: break;
  }
  return msg::kReaderUnavailable;
}

// Shows the prompt and returns nothing when it was passed, otherwise the text to refuse with.
// Callers must treat any text as a refusal; Verified is the sole outcome that gives none.
std::optional<std::string> fingerprint_prompt(platform::FingerprintVerifier& verifier, const std::string& message) {
  if (message.empty()) return msg::kEmptyPrompt;
  const auto result = verifier.verify(message);
  switch (result.outcome) {
    case platform::PromptOutcome::Verified: return std::nullopt;
    case platform::PromptOutcome::CannotShow: return msg::kPromptNotShown + result.detail;
    case platform::PromptOutcome::NoUiThread: return msg::kCannotConfigure;
    case platform::PromptOutcome::ClosedWithoutAnswer: return msg::kPromptClosed;
    case platform::PromptOutcome::NotVerified: break;
  }
  // Prefers the verifier's own explanation and falls back to the general text when it has none.
  return result.detail.empty() ? msg::kNotVerified : result.detail;
}

void register_biometric_commands(ipc::CommandTable& table) {
  using ipc::optional;
  using ipc::required;
  using ipc::RunsOn;
  // The commands marked Open are those used before sign-in: the status, the pairings for this
  // account and the unlock itself.
  table.add({"biometric_status", {}, biometric_status, RunsOn::Ui, ipc::Access::Open});
  table.add({"biometric_enrollments_here", {}, biometric_enrollments_here, RunsOn::Ui, ipc::Access::Open});
  table.add({"biometric_enrollments_all", {}, biometric_enrollments_all});
  // Enrolling and unlocking run on Device because both wait for a person at the reader, which
  // would block the interface on Ui.
  table.add({"biometric_enroll", {required("token", ArgKind::String), required("userId", ArgKind::String)},
             biometric_enroll, RunsOn::Device});
  table.add({"biometric_unlock", {required("userId", ArgKind::String)}, biometric_unlock, RunsOn::Device,
             ipc::Access::Open});
  table.add({"biometric_remove",
             {required("token", ArgKind::String), required("userId", ArgKind::String),
              optional("osAccountFilter", ArgKind::String)},
             biometric_remove});
}

}  // namespace orv::auth
