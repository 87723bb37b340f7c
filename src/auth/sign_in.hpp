#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "db/statement.hpp"

namespace orv::auth {

// The sign-in answer of login and fingerprint sign-in.
nlohmann::json signed_in(const std::string& user_id, const nlohmann::json& name, const nlohmann::json& role_id,
                         bool super_admin, const std::string& token, const std::string& message);
nlohmann::json refusal(const std::string& message);

// A column as a JSON string, or null when it is not TEXT.
nlohmann::json text_or_null(const db::Statement& st, int column);

}  // namespace orv::auth
