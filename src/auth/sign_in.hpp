#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "app/app_context.hpp"
#include "db/statement.hpp"

namespace orv::auth {

// Who is signing in, as read from their users row.
struct SignInUser {
  std::string id;
  nlohmann::json name;     // text or null
  nlohmann::json role_id;  // text or null
  bool super_admin = false;
  bool active = false;
};

// The end of every sign-in that passed its checks. It reads the user again: one deleted or
// deactivated while their PIN or fingerprint was being checked is refused (kSignInRefused,
// kInactive) and gets no session; a name or role changed meanwhile is answered as it now is.
// Then it stamps last_login (a failure there does not stop the sign-in), opens a session, checks
// once more that the user is still active (save_user ends sessions after its change is written),
// and answers success with `message`, the user's role map under "permissions" (null when the role
// has no roles row or its map is not a JSON object). Answers whether a session was opened in
// "success".
nlohmann::json finish_sign_in(app::AppContext& app, const SignInUser& user, const std::string& message);

// The answer of a sign-in that was refused.
nlohmann::json refusal(const std::string& message);

}  // namespace orv::auth
