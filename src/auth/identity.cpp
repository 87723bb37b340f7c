/*
 * Links session tokens to user ids and checks one user's super admin flag. Tokens are resolved
 * through the session store alone and the flag through the database alone, so a caller can do them
 * one after the other.
 */
#include "auth/identity.hpp"

#include "auth/rules.hpp"
#include "core/error.hpp"
#include "core/uuid.hpp"
#include "db/bind.hpp"

namespace orv::auth {

std::string user_for_token(SessionStore& sessions, const std::string& token, const char* unknown_token_text) {
  auto user = sessions.user_for(token);
  if (!user) throw CommandError(unknown_token_text);
  return *user;
}

bool is_active_super_admin(db::Connection& conn, const std::string& user_id) {
  auto st = db::prepare(conn, "SELECT is_super_admin FROM users WHERE id = ? AND is_active = 1", {user_id});
  // An unknown or inactive user yields no row, so the flag is read only when step() finds one.
  return st.step() && flag_set(db::column_int_if(st, 0));
}

std::string open_session(SessionStore& sessions, const std::string& user_id) {
  std::string token = new_uuid();
  sessions.insert(token, user_id);
  return token;
}

}  // namespace orv::auth
