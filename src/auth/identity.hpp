#pragma once

#include <string>

#include "auth/session_store.hpp"
#include "db/connection.hpp"

namespace orv::auth {

// The user id of a signed-in token; an unknown token throws CommandError(`unknown_token_text`),
// the text the calling command answers with.
std::string user_for_token(SessionStore& sessions, const std::string& token, const char* unknown_token_text);

// True only for an active user whose is_super_admin is exactly 1.
bool is_active_super_admin(db::Connection& conn, const std::string& user_id);

// A new session token (random version-4 UUID) for `user_id`, added to the store.
std::string open_session(SessionStore& sessions, const std::string& user_id);

}  // namespace orv::auth
