#include "auth/sign_in.hpp"

#include "auth/identity.hpp"
#include "auth/messages.hpp"
#include "auth/permissions.hpp"
#include "auth/rules.hpp"
#include "db/bind.hpp"

namespace orv::auth {

namespace {

bool still_active(db::Connection& conn, const std::string& user_id) {
  auto st = db::prepare(conn, "SELECT is_active FROM users WHERE id = ?", {user_id});
  return st.step() && flag_set(db::column_int_if(st, 0));
}

// The role's map for the sign-in answer; one that cannot be read is answered as null, like a
// missing one, and the front end falls back to its read-only map.
nlohmann::json permissions_of(db::Connection& conn, const nlohmann::json& role_id) {
  if (!role_id.is_string()) return nullptr;
  try {
    return role_map(conn, role_id.get<std::string>());
  } catch (const db::DbError&) {
    return nullptr;
  }
}

}  // namespace

nlohmann::json finish_sign_in(app::AppContext& app, const SignInUser& user, const std::string& message) {
  auto answer = app.db.with([&](db::Connection& conn) -> nlohmann::json {
    SignInUser now;
    now.id = user.id;
    {
      auto st = db::prepare(conn, "SELECT name, role_id, is_super_admin, is_active FROM users WHERE id = ?", {user.id});
      if (!st.step()) return refusal(msg::kSignInRefused);
      now.name = db::column_text_json(st, 0);
      now.role_id = db::column_text_json(st, 1);
      now.super_admin = flag_set(db::column_int_if(st, 2));
      now.active = flag_set(db::column_int_if(st, 3));
    }
    if (!now.active) return refusal(msg::kInactive);
    try {
      db::execute(conn,
                  "UPDATE users SET last_login = strftime('%Y-%m-%dT%H:%M:%S', 'now', 'localtime') WHERE id = ?",
                  {now.id});
    } catch (const db::DbError&) {
      // A missed last-login time does not stop the sign-in.
    }
    return {{"success", true},
            {"user_id", now.id},
            {"name", now.name},
            {"role_id", now.role_id},
            {"is_super_admin", now.super_admin},
            {"permissions", permissions_of(conn, now.role_id)},
            {"token", nullptr},
            {"message", message}};
  });
  if (answer.at("success") != true) return answer;
  // The session opens outside the database lock (the two locks are never held together). A user
  // deactivated meanwhile is caught by the check that follows; one deactivated after it has the
  // session ended by save_user, which ends sessions after writing the change.
  const std::string token = open_session(app.sessions, user.id);
  if (!app.db.with([&](db::Connection& conn) { return still_active(conn, user.id); })) {
    app.sessions.remove(token);
    return refusal(msg::kInactive);
  }
  answer["token"] = token;
  return answer;
}

nlohmann::json refusal(const std::string& message) {
  return {{"success", false}, {"user_id", nullptr}, {"name", nullptr},   {"role_id", nullptr},
          {"is_super_admin", false}, {"token", nullptr},   {"message", message}};
}


}  // namespace orv::auth
