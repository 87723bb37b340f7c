/*
 * Decides whether a user may do an action by reading the user's row and then the permission map of
 * their role. The guards build on that test: one starts from a token, the other from a user id,
 * and both turn a "no" into a CommandError. Nothing is cached here, so a changed role or flag
 * counts from the next check.
 */
#include "auth/permissions.hpp"

#include <nlohmann/json.hpp>

#include "auth/identity.hpp"
#include "auth/rules.hpp"
#include "core/error.hpp"
#include "core/json_bounds.hpp"
#include "db/bind.hpp"

namespace orv::auth {

bool has_permission(db::Connection& conn, const std::string& user_id, const std::string& module,
                    const std::string& action) {
  std::optional<std::string> role;
  {
    // The block ends this statement before role_map prepares its own on the same connection. The
    // query does not look at is_active; a caller that cares must check it separately, as is_admin
    // does.
    auto st = db::prepare(conn, "SELECT is_super_admin, role_id FROM users WHERE id = ?", {user_id});
    if (!st.step()) return false;
    if (flag_set(db::column_int_if(st, 0))) return true;
    role = db::column_text_if(st, 1);
  }
  if (!role || role->empty()) return false;

  const auto map = role_map(conn, *role);
  if (!map.is_object()) return false;
  const auto m = map.find(module);
  if (m == map.end() || !m->is_object()) return false;
  const auto a = m->find(action);
  // A missing action, or a value such as 1 or "true", counts as no. With {"billing": {"create":
  // true}}, billing.create is granted and billing.view is not.
  return a != m->end() && a->is_boolean() && a->get<bool>();
}

nlohmann::json role_map(db::Connection& conn, const std::string& role_id) {
  auto st = db::prepare(conn, "SELECT permissions FROM roles WHERE id = ?", {role_id});
  if (!st.step()) return nullptr;
  const auto text = db::column_text_if(st, 0);
  if (!text) return nullptr;
  // A stored map is read with the same depth limit as anything sent: too deep reads as none.
  auto map = parse_bounded_json(*text);
  if (!map || !map->is_object()) return nullptr;
  // The move is written out because returning *map, a part of the optional, would copy the whole
  // map.
  return std::move(*map);
}

bool is_admin(db::Connection& conn, const std::string& user_id) {
  {
    // Needed because has_permission would also say yes for a switched-off account.
    auto st = db::prepare(conn, "SELECT 1 FROM users WHERE id = ? AND is_active = 1", {user_id});
    if (!st.step()) return false;
  }
  return has_permission(conn, user_id, "billing", "approve_credit");
}

void guard_user(app::AppContext& app, const std::string& user_id, const Need& need, const std::string& denial_text) {
  const bool allowed = app.db.with([&](db::Connection& conn) {
    if (has_permission(conn, user_id, need.module, need.action)) return true;
    return need.alternative && has_permission(conn, user_id, need.alternative->first, need.alternative->second);
  });
  // Thrown after the database call has returned, so the refusal does not pass through it.
  if (!allowed) throw CommandError(denial_text);
}

std::string guard(app::AppContext& app, const std::string& token, const Need& need, const char* unknown_token_text,
                  const std::string& denial_text) {
  std::string user_id = user_for_token(app.sessions, token, unknown_token_text);
  guard_user(app, user_id, need, denial_text);
  return user_id;
}

}  // namespace orv::auth
