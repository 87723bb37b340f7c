#include "auth/role_commands.hpp"

#include <algorithm>
#include <optional>
#include <string>

#include <fmt/format.h>

#include "app/app_context.hpp"
#include "audit/audit.hpp"
#include "auth/default_roles.hpp"
#include "auth/identity.hpp"
#include "auth/messages.hpp"
#include "auth/rules.hpp"
#include "core/error.hpp"
#include "core/json_bounds.hpp"
#include "db/bind.hpp"
#include "ipc/command_table.hpp"

namespace orv::auth {
namespace {

using ipc::ArgKind;
using ipc::Args;
using ipc::CommandContext;
using ipc::Json;
using ipc::Result;

constexpr std::string_view kAdminRole = "admin";
constexpr std::size_t kMaxNameChars = 40;
constexpr std::size_t kMaxIdChars = 32;

std::string dump(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

const PermissionModule* find_module(std::string_view name) {
  for (const auto& m : known_permissions()) {
    if (m.module == name) return &m;
  }
  return nullptr;
}

bool valid_role_name(std::string_view name) {
  return !name.empty() && character_count(name) <= kMaxNameChars && !has_control_character(name);
}

bool valid_role_id(std::string_view id) {
  if (id.empty() || id.size() > kMaxIdChars) return false;
  return std::all_of(id.begin(), id.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
  });
}

// The map as stored: every known module and action, true where `given` grants it, false
// elsewhere. Anything unknown or not a boolean is refused.
Json checked_map(const Json& given) {
  for (const auto& [module, actions] : given.items()) {
    const auto* known = find_module(module);
    if (!known) throw CommandError(fmt::format(fmt::runtime(msg::kUnknownModule), module));
    if (!actions.is_object()) throw CommandError(fmt::format(fmt::runtime(msg::kModuleNotObject), module));
    for (const auto& [action, value] : actions.items()) {
      if (std::find(known->actions.begin(), known->actions.end(), action) == known->actions.end()) {
        throw CommandError(fmt::format(fmt::runtime(msg::kUnknownAction), module, action));
      }
      if (!value.is_boolean()) throw CommandError(fmt::format(fmt::runtime(msg::kNotBoolean), module, action));
    }
  }
  Json map = Json::object();
  for (const auto& m : known_permissions()) {
    Json& actions = map[std::string(m.module)] = Json::object();
    for (const auto a : m.actions) {
      const std::string module(m.module), action(a);
      actions[action] = given.contains(module) && given[module].contains(action) && given[module][action].get<bool>();
    }
  }
  return map;
}

bool grants_anything(const Json& map) {
  for (const auto& [module, actions] : map.items()) {
    for (const auto& [action, value] : actions.items()) {
      if (value == true) return true;
    }
  }
  return false;
}

struct StoredRole {
  std::string name;
  Json permissions;  // parsed when it is JSON, else the stored text (or null)
};

std::optional<StoredRole> stored_role(db::Connection& conn, const std::string& id) {
  auto st = db::prepare(conn, "SELECT name, permissions FROM roles WHERE id = ?", {id});
  if (!st.step()) return std::nullopt;
  StoredRole role{db::column_text_if(st, 0).value_or(""), nullptr};
  if (const auto text = db::column_text_if(st, 1)) {
    auto map = parse_bounded_json(*text);
    role.permissions = map ? std::move(*map) : Json(*text);
  }
  return role;
}

std::string snapshot(const std::optional<StoredRole>& role) {
  if (!role) return "{}";
  return dump({{"name", role->name}, {"permissions", role->permissions}});
}

bool name_taken(db::Connection& conn, const std::string& name, const std::string& except_id) {
  auto st = db::prepare(conn, "SELECT 1 FROM roles WHERE lower(trim(name)) = lower(?) AND id != ?", {name, except_id});
  return st.step();
}

bool id_taken(db::Connection& conn, const std::string& id) {
  auto st = db::prepare(conn, "SELECT 1 FROM roles WHERE id = ?", {id});
  return st.step();
}

// A new role's id: the name's ASCII letters and digits in lower case, other runs joined by "_",
// with "_2", "_3" … added when another role has it already.
std::string new_role_id(db::Connection& conn, const std::string& name) {
  std::string base;
  for (const char c : name) {
    const bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (alnum) {
      base += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    } else if (!base.empty() && base.back() != '_') {
      base += '_';
    }
  }
  if (base.size() > 24) base.resize(24);
  while (!base.empty() && base.back() == '_') base.pop_back();
  if (base.empty()) base = "role";
  std::string id = base;
  for (int n = 2; id_taken(conn, id); ++n) id = base + "_" + std::to_string(n);
  return id;
}

bool built_in(std::string_view id) {
  const auto& roles = default_roles();
  return std::any_of(roles.begin(), roles.end(), [&](const DefaultRole& r) { return r.id == id; });
}

// The caller by token, then (under the database lock, inside the caller's transaction) whether
// they are an active super admin.
std::string caller_of(CommandContext& ctx, const Args& args) {
  return user_for_token(ctx.app.sessions, args.str("token"), msg::kLogInAgain);
}

void require_super_admin(db::Connection& conn, const std::string& caller) {
  if (!is_active_super_admin(conn, caller)) throw CommandError(msg::kRolesSuperAdminOnly);
}

Result save_role(CommandContext& ctx, const Args& args) {
  const std::string caller = caller_of(ctx, args);
  const auto id = args.opt_str("id");
  const std::string name = trim_spaces(args.str("name"));
  const Json& given = args.json("permissions");  // an object: the argument reader saw to that

  return ctx.app.db.with([&](db::Connection& conn) -> Json {
    db::Transaction tx(conn);
    require_super_admin(conn, caller);
    if (id && !valid_role_id(*id)) throw CommandError(msg::kRoleIdRule);
    if (!valid_role_name(name)) throw CommandError(msg::kRoleNameRule);
    const Json map = checked_map(given);

    std::optional<StoredRole> before;
    if (id) {
      before = stored_role(conn, *id);
      if (!before) throw CommandError(msg::kNoSuchRole);
    }
    const std::string role_id = id ? *id : new_role_id(conn, name);
    if (name_taken(conn, name, role_id)) throw CommandError(msg::kRoleNameTaken);
    if (role_id == kAdminRole && !grants_anything(map)) throw CommandError(msg::kAdminRoleEmpty);

    if (before) {
      db::execute(conn, "UPDATE roles SET name = ?, permissions = ? WHERE id = ?", {name, map.dump(), role_id});
    } else {
      db::execute(conn, "INSERT INTO roles (id, name, permissions) VALUES (?, ?, ?)", {role_id, name, map.dump()});
    }
    audit::write_audit_in(conn, {caller, "roles", before ? "update" : "create", role_id, snapshot(before),
                                 snapshot(StoredRole{name, map})});
    tx.commit();
    return Json{{"id", role_id}, {"message", before ? msg::kRoleSaved : msg::kRoleCreated}};
  });
}

Result delete_role(CommandContext& ctx, const Args& args) {
  const std::string caller = caller_of(ctx, args);
  const std::string id = args.str("id");
  ctx.app.db.with([&](db::Connection& conn) {
    db::Transaction tx(conn);
    require_super_admin(conn, caller);
    const auto before = stored_role(conn, id);
    if (!before) throw CommandError(msg::kNoSuchRole);
    // Start-up puts a missing built-in role back, and new staff get "cashier" by default.
    if (built_in(id)) throw CommandError(fmt::format(fmt::runtime(msg::kBuiltInRole), before->name));
    std::int64_t holders = 0;
    {
      auto st = db::prepare(conn, "SELECT COUNT(*) FROM users WHERE role_id = ?", {id});
      if (st.step()) holders = st.column_int(0);
    }
    if (holders > 0) throw CommandError(msg::role_still_held(holders));
    db::execute(conn, "DELETE FROM roles WHERE id = ?", {id});
    audit::write_audit_in(conn, {caller, "roles", "delete", id, snapshot(before), "{}"});
    tx.commit();
  });
  return msg::kRoleDeleted;
}

}  // namespace

const std::vector<PermissionModule>& known_permissions() {
  static const std::vector<PermissionModule> modules = {
      {"billing", {"view", "create", "edit", "delete", "approve_credit"}},
      {"inventory", {"view", "create", "edit", "delete"}},
      {"customers", {"view", "create", "edit", "delete"}},
      {"urd", {"manage"}},
      {"girvi", {"view", "create", "edit"}},
      {"schemes", {"view", "create", "edit", "redeem"}},
      {"credit_payments", {"view", "collect"}},
      {"purchases", {"view", "create", "edit"}},
      {"karigars", {"view", "create", "edit"}},
      {"repairs", {"view", "create", "edit"}},
      {"reports", {"view", "export"}},
      {"settings", {"view", "edit"}},
      {"users", {"view"}},
      {"audit", {"view"}},
  };
  return modules;
}

void register_role_commands(ipc::CommandTable& table) {
  using ipc::optional;
  using ipc::required;
  table.add({"save_role",
             {required("token", ArgKind::String), optional("id", ArgKind::String), required("name", ArgKind::String),
              required("permissions", ArgKind::Object)},
             save_role});
  table.add({"delete_role", {required("token", ArgKind::String), required("id", ArgKind::String)}, delete_role});
}

}  // namespace orv::auth
