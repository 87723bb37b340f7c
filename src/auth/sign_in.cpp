#include "auth/sign_in.hpp"

#include "db/bind.hpp"

namespace orv::auth {

nlohmann::json signed_in(const std::string& user_id, const nlohmann::json& name, const nlohmann::json& role_id,
                         bool super_admin, const std::string& token, const std::string& message) {
  return {{"success", true},          {"user_id", user_id}, {"name", name},      {"role_id", role_id},
          {"is_super_admin", super_admin}, {"token", token},     {"message", message}};
}

nlohmann::json refusal(const std::string& message) {
  return {{"success", false}, {"user_id", nullptr}, {"name", nullptr},   {"role_id", nullptr},
          {"is_super_admin", false}, {"token", nullptr},   {"message", message}};
}

nlohmann::json text_or_null(const db::Statement& st, int column) {
  auto text = db::column_text_if(st, column);
  return text ? nlohmann::json(*text) : nlohmann::json(nullptr);
}

}  // namespace orv::auth
