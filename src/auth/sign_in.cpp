#include "auth/sign_in.hpp"

#include "auth/identity.hpp"
#include "db/bind.hpp"

namespace orv::auth {

nlohmann::json finish_sign_in(app::AppContext& app, const SignInUser& user, const std::string& message) {
  app.db.with([&](db::Connection& conn) {
    try {
      db::execute(conn,
                  "UPDATE users SET last_login = strftime('%Y-%m-%dT%H:%M:%S', 'now', 'localtime') WHERE id = ?",
                  {user.id});
    } catch (const db::DbError&) {
      // A missed last-login time does not stop the sign-in.
    }
  });
  const std::string token = open_session(app.sessions, user.id);
  return {{"success", true},           {"user_id", user.id}, {"name", user.name},     {"role_id", user.role_id},
          {"is_super_admin", user.super_admin}, {"token", token},      {"message", message}};
}

nlohmann::json refusal(const std::string& message) {
  return {{"success", false}, {"user_id", nullptr}, {"name", nullptr},   {"role_id", nullptr},
          {"is_super_admin", false}, {"token", nullptr},   {"message", message}};
}


}  // namespace orv::auth
