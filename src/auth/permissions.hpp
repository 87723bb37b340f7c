#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "app/app_context.hpp"
#include "db/connection.hpp"

namespace orv::auth {

// May `user_id` perform `action` in `module`? Super admins may do everything; others what their
// role's permission map grants with the JSON value true. Database errors throw DbError.
bool has_permission(db::Connection& conn, const std::string& user_id, const std::string& module,
                    const std::string& action);

// The permission map of role `role_id` as stored: a JSON object, or null when there is no such
// role, its map is NULL or not text, or the text is not a JSON object. Database errors throw.
nlohmann::json role_map(db::Connection& conn, const std::string& role_id);

// True for an active user who may approve a bill over the customer's credit limit: a super
// admin, or one whose role grants billing.approve_credit. Who may authorise what needs an admin.
bool is_admin(db::Connection& conn, const std::string& user_id);

struct Need {
  std::string module;
  std::string action;
  // Asked only when the first answers no.
  std::optional<std::pair<std::string, std::string>> alternative = std::nullopt;
};

// The guard of one secured command: finds the caller by token (unknown → `unknown_token_text`),
// asks the permission test (then the alternative) and throws CommandError(`denial_text`) on no.
// Answers the caller's user id. Takes the session lock, then the database lock, never both.
std::string guard(app::AppContext& app, const std::string& token, const Need& need, const char* unknown_token_text,
                  const std::string& denial_text);

// The same for the commands that name their caller by user id instead of a token.
void guard_user(app::AppContext& app, const std::string& user_id, const Need& need, const std::string& denial_text);

}  // namespace orv::auth
