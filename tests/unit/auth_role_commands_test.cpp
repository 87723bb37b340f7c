// save_role and delete_role: who may call them, what they accept, and that a change and its
// audit row are kept or lost together.
#include <gtest/gtest.h>

#include <set>

#include "auth/default_roles.hpp"
#include "auth/messages.hpp"
#include "auth/permissions.hpp"
#include "auth/role_commands.hpp"
#include "auth_support.hpp"
#include "db/catalogue.hpp"

using namespace orv;
using ipc::Json;

namespace {

class RoleCommands : public test::AuthTest {
 protected:
  std::string boss;

  void SetUp() override {
    add_user({.id = "usr_boss", .employee_id = "BOSS", .name = "Boss", .super_admin = true, .role_id = "admin"});
    boss = session_for("usr_boss");
  }

  ipc::Result save(const std::string& token, const Json& id, const std::string& name, const Json& permissions) {
    return call("save_role", {{"token", token}, {"id", id}, {"name", name}, {"permissions", permissions}});
  }
  ipc::Result remove(const std::string& token, const std::string& id) {
    return call("delete_role", {{"token", token}, {"id", id}});
  }
  Json stored_map(const std::string& id) {
    const Json text = value("SELECT permissions FROM roles WHERE id = ?", {id});
    return text.is_string() ? Json::parse(text.get<std::string>()) : Json();
  }
  Json audit_rows() {
    return query("SELECT user_id, module, action, record_ref, before_state, after_state FROM audit_log ORDER BY rowid");
  }
  std::string everything() { return app->db.with([](db::Connection& c) { return test::dump(c); }); }
  bool may(const std::string& user, const std::string& module, const std::string& action) {
    return app->db.with([&](db::Connection& c) { return auth::has_permission(c, user, module, action); });
  }
};

// The full grid with `granted` switched on and everything else off.
Json grid(const std::set<std::pair<std::string, std::string>>& granted) {
  Json map = Json::object();
  for (const auto& m : auth::known_permissions()) {
    for (const auto a : m.actions) {
      map[std::string(m.module)][std::string(a)] = granted.count({std::string(m.module), std::string(a)}) > 0;
    }
  }
  return map;
}

TEST_F(RoleCommands, OnlyAnActiveSuperAdminMayChangeRoles) {
  add_user({.id = "usr_c", .employee_id = "CASH"});
  add_user({.id = "usr_m", .employee_id = "MGR", .role_id = "manager"});
  add_user({.id = "usr_a", .employee_id = "ADM", .role_id = "admin"});  // the Admin role, not a super admin
  add_user({.id = "usr_off", .employee_id = "OFF", .super_admin = true, .active = false, .role_id = "admin"});
  add_user({.id = "usr_gone", .employee_id = "GONE", .role_id = "counter"});
  app->db.with([](db::Connection& c) { c.exec("INSERT INTO roles (id, name, permissions) VALUES ('counter', 'Counter', '{}')"); });
  app->db.with([](db::Connection& c) { c.exec("DELETE FROM users WHERE id = 'usr_gone'"); });
  struct Caller {
    std::string token;
    const char* error;
  } callers[] = {
      {"tok-unknown", auth::msg::kLogInAgain},
      {"", auth::msg::kLogInAgain},
      {session_for("usr_c"), auth::msg::kRolesSuperAdminOnly},
      {session_for("usr_m"), auth::msg::kRolesSuperAdminOnly},
      {session_for("usr_a"), auth::msg::kRolesSuperAdminOnly},
      {session_for("usr_off"), auth::msg::kRolesSuperAdminOnly},
      {session_for("usr_gone"), auth::msg::kRolesSuperAdminOnly},
  };
  const std::string before = everything();
  for (const auto& c : callers) {
    EXPECT_EQ(save(c.token, nullptr, "Helper", grid({{"billing", "create"}})).error(), c.error) << c.token;
    EXPECT_EQ(save(c.token, "cashier", "Till", grid({})).error(), c.error) << c.token;
    EXPECT_EQ(remove(c.token, "counter").error(), c.error) << c.token;
  }
  EXPECT_EQ(everything(), before);
}

TEST_F(RoleCommands, ANewRoleGetsAnIdFromItsNameAndItsMapTakesEffect) {
  struct Case {
    const char* name;
    const char* id;
  } cases[] = {
      {"  Counter Lead  ", "counter_lead"},
      {"Counter-lead", "counter_lead_2"},  // another name, the same id made from it
      {"Gold & Silver desk", "gold_silver_desk"},
      {"सुनार", "role"},
      {"कारीगर", "role_2"},
      {"A very long role name for the back room", "a_very_long_role_name_fo"},
  };
  for (const auto& c : cases) {
    const auto r = save(boss, nullptr, c.name, {{"billing", {{"create", true}}}});
    ASSERT_TRUE(r.ok()) << c.name << ": " << r.error();
    EXPECT_EQ(r.value(), (Json{{"id", c.id}, {"message", "Role created"}})) << c.name;
  }
  EXPECT_EQ(value("SELECT name FROM roles WHERE id = 'counter_lead'"), "Counter Lead");
  // Stored as the whole grid, so every role's map reads the same way.
  EXPECT_EQ(stored_map("counter_lead"), grid({{"billing", "create"}}));

  add_user({.id = "usr_l", .employee_id = "LEAD", .role_id = "counter_lead"});
  EXPECT_TRUE(may("usr_l", "billing", "create"));
  EXPECT_FALSE(may("usr_l", "billing", "delete"));
  ASSERT_TRUE(save(boss, "counter_lead", "Counter Lead", grid({{"billing", "delete"}})).ok());
  EXPECT_FALSE(may("usr_l", "billing", "create"));
  EXPECT_TRUE(may("usr_l", "billing", "delete"));
}

TEST_F(RoleCommands, BadInputIsRefusedAndNothingIsKept) {
  const std::string long_name(41, 'x');
  struct Case {
    const char* what;
    Json id;
    std::string name;
    Json permissions;
    std::string error;
  } cases[] = {
      {"unknown module", nullptr, "Helper", {{"hallmarking", {{"view", true}}}}, "Unknown permission module: hallmarking"},
      {"unknown action", nullptr, "Helper", {{"billing", {{"refund", true}}}}, "Unknown permission action: billing.refund"},
      {"action of another module", "cashier", "Cashier", {{"urd", {{"delete", true}}}},
       "Unknown permission action: urd.delete"},
      {"text for a boolean", nullptr, "Helper", {{"billing", {{"create", "true"}}}},
       "Permission billing.create must be true or false."},
      {"number for a boolean", nullptr, "Helper", {{"billing", {{"create", 1}}}},
       "Permission billing.create must be true or false."},
      {"null for a boolean", "cashier", "Cashier", {{"billing", {{"create", nullptr}}}},
       "Permission billing.create must be true or false."},
      {"module not an object", nullptr, "Helper", {{"billing", true}}, "Permissions of billing must be a set of actions."},
      {"empty name", nullptr, "   ", grid({}), auth::msg::kRoleNameRule},
      {"name too long", nullptr, long_name, grid({}), auth::msg::kRoleNameRule},
      {"name with a line break", nullptr, "Two\nlines", grid({}), auth::msg::kRoleNameRule},
      {"name of another role", nullptr, " cashier ", grid({}), auth::msg::kRoleNameTaken},
      {"rename onto another role", "manager", "CASHIER", grid({}), auth::msg::kRoleNameTaken},
      {"id in capitals", "Cashier", "Cashier", grid({}), auth::msg::kRoleIdRule},
      {"id with a space", "cash ier", "Cashier", grid({}), auth::msg::kRoleIdRule},
      {"empty id", "", "Cashier", grid({}), auth::msg::kRoleIdRule},
      {"id too long", std::string(33, 'a'), "Cashier", grid({}), auth::msg::kRoleIdRule},
      {"no such role", "ghost", "Ghost", grid({}), auth::msg::kNoSuchRole},
      {"admin role emptied", "admin", "Admin", grid({}), auth::msg::kAdminRoleEmpty},
      {"admin role emptied by omission", "admin", "Admin", Json::object(), auth::msg::kAdminRoleEmpty},
  };
  const std::string before = everything();
  for (const auto& c : cases) {
    EXPECT_EQ(save(boss, c.id, c.name, c.permissions).error(), c.error) << c.what;
  }
  for (const auto& [id, error] : std::vector<std::pair<std::string, std::string>>{
           {"ghost", auth::msg::kNoSuchRole},
           {"admin", "Admin is a built-in role and cannot be deleted."},
           {"cashier", "Cashier is a built-in role and cannot be deleted."},
           {"manager", "Manager is a built-in role and cannot be deleted."},
       }) {
    EXPECT_EQ(remove(boss, id).error(), error) << id;
  }
  EXPECT_EQ(everything(), before);
}

TEST_F(RoleCommands, RenamingKeepsTheIdAndTheUsersWhoHoldIt) {
  add_user({.id = "usr_c", .employee_id = "CASH", .role_id = "cashier"});
  const auto r = save(boss, "cashier", "Counter staff", grid({{"billing", "create"}, {"customers", "create"}}));
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(r.value(), (Json{{"id", "cashier"}, {"message", "Role saved"}}));
  EXPECT_EQ(query("SELECT id, name FROM roles WHERE name = 'Counter staff'"),
            Json::array({{{"id", "cashier"}, {"name", "Counter staff"}}}));
  EXPECT_EQ(value("SELECT role_id FROM users WHERE id = 'usr_c'"), "cashier");
  EXPECT_TRUE(may("usr_c", "customers", "create"));
  EXPECT_FALSE(may("usr_c", "inventory", "edit"));
  // The same name again in another case is the role's own, not a clash.
  EXPECT_TRUE(save(boss, "cashier", "COUNTER STAFF", grid({})).ok());
  // The Admin role may change as long as it grants something.
  EXPECT_TRUE(save(boss, "admin", "Owner", grid({{"users", "view"}})).ok());
}

TEST_F(RoleCommands, ARoleIsDeletedOnlyWhenNobodyHoldsIt) {
  ASSERT_TRUE(save(boss, nullptr, "Helper", grid({})).ok());
  add_user({.id = "usr_h1", .employee_id = "H1", .role_id = "helper"});
  add_user({.id = "usr_h2", .employee_id = "H2", .active = false, .role_id = "helper"});  // inactive users count
  EXPECT_EQ(remove(boss, "helper").error(), "2 users still have this role. Give them another role first.");
  app->db.with([](db::Connection& c) { c.exec("UPDATE users SET role_id = 'cashier' WHERE id = 'usr_h1'"); });
  EXPECT_EQ(remove(boss, "helper").error(), "1 user still has this role. Give them another role first.");
  EXPECT_EQ(value("SELECT COUNT(*) FROM roles WHERE id = 'helper'"), 1);
  app->db.with([](db::Connection& c) { c.exec("UPDATE users SET role_id = 'cashier' WHERE id = 'usr_h2'"); });
  const auto r = remove(boss, "helper");
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(r.value(), "Role deleted");
  EXPECT_EQ(value("SELECT COUNT(*) FROM roles WHERE id = 'helper'"), 0);
}

TEST_F(RoleCommands, EveryChangeLeavesOneAuditRowWithItsSnapshots) {
  const Json helper = grid({{"urd", "manage"}});
  ASSERT_TRUE(save(boss, nullptr, "Helper", helper).ok());
  ASSERT_TRUE(save(boss, "helper", "Runner", grid({})).ok());
  ASSERT_TRUE(remove(boss, "helper").ok());
  ASSERT_EQ(save(boss, "helper", "Runner", grid({})).error(), auth::msg::kNoSuchRole);

  const Json rows = audit_rows();
  ASSERT_EQ(rows.size(), 3u) << rows.dump();
  const Json helper_state = {{"name", "Helper"}, {"permissions", helper}};
  const Json runner_state = {{"name", "Runner"}, {"permissions", grid({})}};
  struct Expected {
    const char* action;
    Json before;
    Json after;
  } expected[] = {
      {"create", Json::object(), helper_state},
      {"update", helper_state, runner_state},
      {"delete", runner_state, Json::object()},
  };
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(rows[i]["user_id"], "usr_boss");
    EXPECT_EQ(rows[i]["module"], "roles");
    EXPECT_EQ(rows[i]["action"], expected[i].action);
    EXPECT_EQ(rows[i]["record_ref"], "helper");
    EXPECT_EQ(Json::parse(rows[i]["before_state"].get<std::string>()), expected[i].before) << expected[i].action;
    EXPECT_EQ(Json::parse(rows[i]["after_state"].get<std::string>()), expected[i].after) << expected[i].action;
  }
}

TEST_F(RoleCommands, AChangeWhoseAuditRowCannotBeWrittenIsNotKept) {
  ASSERT_TRUE(save(boss, nullptr, "Helper", grid({})).ok());
  app->db.with([](db::Connection& c) {
    c.exec("CREATE TRIGGER no_audit BEFORE INSERT ON audit_log BEGIN SELECT RAISE(ABORT, 'audit log is full'); END");
  });
  const std::string before = everything();
  EXPECT_EQ(save(boss, nullptr, "Runner", grid({})).error(), "audit log is full");
  EXPECT_EQ(save(boss, "helper", "Runner", grid({{"billing", "create"}})).error(), "audit log is full");
  EXPECT_EQ(remove(boss, "helper").error(), "audit log is full");
  EXPECT_EQ(everything(), before);
}

// The grid offers exactly what the back end can be asked: the guards' permissions, every
// "-- needs:" line of the catalogue, and the Admin role's map.
TEST(KnownPermissions, CoverEverythingTheBackEndAsksAbout) {
  std::set<std::pair<std::string, std::string>> known;
  for (const auto& m : auth::known_permissions()) {
    for (const auto a : m.actions) known.emplace(m.module, a);
  }
  std::set<std::pair<std::string, std::string>> asked = {
      {"billing", "create"}, {"billing", "edit"}, {"billing", "delete"},
      {"inventory", "edit"}, {"inventory", "delete"}, {"urd", "manage"},
      {"billing", "approve_credit"}, {"settings", "edit"},
      {"girvi", "edit"}, {"schemes", "edit"}, {"schemes", "redeem"}, {"credit_payments", "collect"},
      {"purchases", "create"}, {"purchases", "edit"}, {"karigars", "edit"}, {"repairs", "edit"},
  };
  for (const auto& e : db::catalogue_entries()) {
    if (!e.needs_module.empty()) asked.emplace(std::string(e.needs_module), std::string(e.needs_action));
  }
  for (const auto& p : asked) EXPECT_TRUE(known.count(p)) << p.first << "." << p.second;

  std::set<std::pair<std::string, std::string>> admin;
  for (const auto& role : auth::default_roles()) {
    if (role.id != "admin") continue;
    for (const auto& [module, actions] : role.permissions.items()) {
      for (const auto& [action, granted] : actions.items()) admin.emplace(module, action);
    }
  }
  EXPECT_EQ(admin, known);
}

}  // namespace
