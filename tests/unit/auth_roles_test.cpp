// The roles start-up adds, and the role map the sign-in answers carry.
#include <gtest/gtest.h>

#include <set>

#include "auth/permissions.hpp"
#include "auth/sign_in.hpp"
#include "auth_support.hpp"
#include "db/catalogue.hpp"
#include "platform/fingerprint.hpp"

using namespace orv;
using ipc::Json;

namespace {

const Json kCashier = Json::parse(R"({"billing": {"create": true}, "inventory": {"edit": true},
                                      "urd": {"manage": true}, "customers": {"view": true, "create": true, "edit": true},
                                      "schemes": {"view": true, "edit": true},
                                      "credit_payments": {"view": true, "collect": true},
                                      "repairs": {"view": true, "create": true, "edit": true}})");
const Json kManager = Json::parse(R"({"billing": {"create": true, "edit": true, "delete": true},
                                      "inventory": {"edit": true, "delete": true}, "urd": {"manage": true},
                                      "customers": {"view": true, "create": true, "edit": true, "delete": true},
                                      "girvi": {"view": true, "create": true, "edit": true},
                                      "schemes": {"view": true, "create": true, "edit": true, "redeem": true},
                                      "credit_payments": {"view": true, "collect": true},
                                      "purchases": {"view": true, "create": true, "edit": true},
                                      "karigars": {"view": true, "create": true, "edit": true},
                                      "repairs": {"view": true, "create": true, "edit": true}})");

class DefaultRoles : public test::AuthTest {
 protected:
  // Every roles row as id → [name, permissions text].
  Json roles() {
    Json out = Json::object();
    for (const auto& r : query("SELECT id, name, permissions FROM roles")) {
      out[r["id"].get<std::string>()] = {r["name"], r["permissions"]};
    }
    return out;
  }

  static Json map_of(const Json& role) { return Json::parse(role[1].get<std::string>()); }

  bool may(const std::string& user, const std::string& module, const std::string& action) {
    return app->db.with([&](db::Connection& c) { return auth::has_permission(c, user, module, action); });
  }
};

TEST_F(DefaultRoles, AFreshFileHasTheThreeRoles) {
  const Json all = roles();
  ASSERT_EQ(all.size(), 3u) << all.dump();
  EXPECT_EQ(all["cashier"][0], "Cashier");
  EXPECT_EQ(map_of(all["cashier"]), kCashier);
  EXPECT_EQ(all["manager"][0], "Manager");
  EXPECT_EQ(map_of(all["manager"]), kManager);
  EXPECT_EQ(all["admin"][0], "Admin");
}

TEST_F(DefaultRoles, StartUpAddsOnlyWhatIsMissing) {
  app->db.with([](db::Connection& c) {
    c.exec("DELETE FROM roles WHERE id = 'manager'");
    c.exec(R"(UPDATE roles SET name = 'Till', permissions = '{"billing": {"create": false}}' WHERE id = 'cashier')");
    c.exec("UPDATE roles SET permissions = 'not json' WHERE id = 'admin'");
  });
  app.reset();
  app = app::initialize(dir.path() / "data");
  const Json all = roles();
  EXPECT_EQ(all["cashier"], Json({"Till", R"({"billing": {"create": false}})"}));
  EXPECT_EQ(all["admin"][1], "not json");
  EXPECT_EQ(map_of(all["manager"]), kManager);
}

TEST_F(DefaultRoles, AnAdminMayDoEveryActionTheBackEndAsksAbout) {
  add_user({.id = "usr_a", .employee_id = "A1", .role_id = "admin"});
  add_user({.id = "usr_m", .employee_id = "M1", .role_id = "manager"});
  add_user({.id = "usr_c", .employee_id = "C1", .role_id = "cashier"});
  // The commands' own permission tests (the guard matrix checks each command against them) and
  // every statement of the catalogue that names one.
  std::set<std::pair<std::string, std::string>> asked = {
      {"billing", "create"},   {"billing", "edit"}, {"billing", "delete"}, {"inventory", "edit"},
      {"inventory", "delete"}, {"urd", "manage"},   {"settings", "edit"}, {"girvi", "edit"},
      {"schemes", "edit"},     {"schemes", "redeem"}, {"credit_payments", "collect"},
      {"purchases", "create"}, {"purchases", "edit"}, {"karigars", "edit"},  {"repairs", "edit"},
  };
  for (const auto& e : db::catalogue_entries()) {
    if (!e.needs_module.empty()) asked.emplace(std::string(e.needs_module), std::string(e.needs_action));
  }
  ASSERT_GE(asked.size(), 12u);
  for (const auto& [module, action] : asked) {
    EXPECT_TRUE(may("usr_a", module, action)) << module << "." << action;
    EXPECT_EQ(may("usr_m", module, action), kManager.contains(module) && kManager[module].contains(action))
        << module << "." << action;
    EXPECT_EQ(may("usr_c", module, action), kCashier.contains(module) && kCashier[module].contains(action))
        << module << "." << action;
  }
}

TEST_F(DefaultRoles, OnlyTheAdminRoleApprovesCredit) {
  EXPECT_EQ(map_of(roles()["admin"])["billing"]["approve_credit"], true);
  EXPECT_FALSE(map_of(roles()["manager"])["billing"].contains("approve_credit"));
  EXPECT_FALSE(map_of(roles()["cashier"])["billing"].contains("approve_credit"));
}

// A file from before approving credit was a permission: its stored admin role gains it once.
TEST_F(DefaultRoles, AStoredAdminRoleGainsApprovingCreditOnce) {
  const auto start_again = [&] {
    app.reset();
    app = app::initialize(dir.path() / "data");
  };
  const auto approves = [&](const char* role) {
    const Json map = Json::parse(roles()[role][1].get<std::string>(), nullptr, false);
    return map.is_object() && map.contains("billing") && map["billing"].value("approve_credit", false);
  };
  struct Case {
    const char* what;
    const char* stored;  // the admin role's map before the start
    bool approves;
  } cases[] = {
      {"a map as the role editor stores it", R"({"billing": {"view": true, "create": true}, "settings": {"edit": true}})",
       true},
      {"no billing entry", R"({"reports": {"view": true}})", true},
      {"a billing entry that is not a set of actions", R"({"billing": true})", true},
      {"not JSON: left as it is", "not json", false},
      {"a list: left as it is", "[1]", false},
  };
  for (const auto& c : cases) {
    app->db.with([&](db::Connection& conn) {
      conn.exec("DELETE FROM migrations WHERE version = 2");
      conn.exec(R"(INSERT OR REPLACE INTO roles (id, name, permissions) VALUES
          ('sub_admin', 'Sub-admin trainee', '{}'), ('cashier', 'Cashier', '{"billing": {"create": true}}'))");
      db::execute(conn, "UPDATE roles SET permissions = ? WHERE id = 'admin'", {std::string(c.stored)});
    });
    start_again();
    EXPECT_EQ(approves("admin"), c.approves) << c.what;
    if (c.approves) {
      // Whatever else it granted, it still grants.
      const Json before = Json::parse(c.stored);
      const Json after = map_of(roles()["admin"]);
      for (const auto& [module, actions] : before.items()) {
        if (!actions.is_object()) continue;
        for (const auto& [action, value] : actions.items()) EXPECT_EQ(after[module][action], value) << c.what;
      }
    } else {
      EXPECT_EQ(roles()["admin"][1], c.stored) << c.what;
    }
    EXPECT_FALSE(approves("sub_admin")) << c.what;
    EXPECT_FALSE(approves("cashier")) << c.what;
  }

  // Taken away by the shop, it stays away at the next start.
  app->db.with([](db::Connection& conn) {
    conn.exec(R"(UPDATE roles SET permissions = '{"billing": {"approve_credit": false}}' WHERE id = 'admin')");
  });
  start_again();
  EXPECT_FALSE(approves("admin"));
}

TEST_F(DefaultRoles, StoredDeskRolesGainReadingCustomersOnce) {
  const auto reads = [&](const char* role) {
    const Json map = Json::parse(roles()[role][1].get<std::string>(), nullptr, false);
    return map.is_object() && map.contains("customers") && map["customers"].value("view", false);
  };
  app->db.with([](db::Connection& conn) {
    conn.exec("DELETE FROM migrations WHERE version = 3");
    conn.exec(R"(UPDATE roles SET permissions = '{"billing": {"create": true}, "customers": {"create": true}}'
                 WHERE id = 'cashier')");
    conn.exec(R"(UPDATE roles SET permissions = '{"billing": {"delete": true}}' WHERE id = 'manager')");
    conn.exec(R"(INSERT OR REPLACE INTO roles (id, name, permissions) VALUES ('trainee', 'Trainee', '{}'))");
  });
  app.reset();
  app = app::initialize(dir.path() / "data");
  EXPECT_TRUE(reads("cashier"));
  EXPECT_EQ(map_of(roles()["cashier"])["customers"]["create"], true);
  EXPECT_TRUE(reads("manager"));
  EXPECT_EQ(map_of(roles()["manager"])["billing"]["delete"], true);
  EXPECT_FALSE(reads("trainee"));

  // Taken away by the shop, it stays away at the next start.
  app->db.with([](db::Connection& conn) {
    conn.exec(R"(UPDATE roles SET permissions = '{"customers": {"view": false}}' WHERE id = 'cashier')");
  });
  app.reset();
  app = app::initialize(dir.path() / "data");
  EXPECT_FALSE(reads("cashier"));
}

// A file from before girvi, schemes and credit collections were permissions: the stored roles gain
// what the default roles now grant there, once, keeping everything else they hold.
TEST_F(DefaultRoles, StoredRolesGainCustomerFinanceOnce) {
  const auto start_again = [&] {
    app.reset();
    app = app::initialize(dir.path() / "data");
  };
  app->db.with([](db::Connection& conn) {
    conn.exec("DELETE FROM migrations WHERE version = 4");
    conn.exec(R"(UPDATE roles SET permissions = '{"billing": {"create": true}}' WHERE id = 'cashier')");
    conn.exec(R"(UPDATE roles SET permissions = '{"billing": {"delete": true}, "schemes": {"redeem": false}}'
                 WHERE id = 'manager')");
    conn.exec("UPDATE roles SET permissions = 'not json' WHERE id = 'admin'");
    conn.exec(R"(INSERT OR REPLACE INTO roles (id, name, permissions) VALUES ('trainee', 'Trainee', '{}'))");
  });
  start_again();
  EXPECT_EQ(map_of(roles()["cashier"]), Json::parse(R"({"billing": {"create": true},
      "schemes": {"view": true, "edit": true}, "credit_payments": {"view": true, "collect": true}})"));
  // An action the stored map already named keeps its value.
  EXPECT_EQ(map_of(roles()["manager"]), Json::parse(R"({"billing": {"delete": true},
      "schemes": {"redeem": false, "view": true, "edit": true, "create": true},
      "credit_payments": {"view": true, "collect": true}, "girvi": {"view": true, "create": true, "edit": true}})"));
  EXPECT_EQ(roles()["admin"][1], "not json");
  EXPECT_EQ(roles()["trainee"][1], "{}");

  // Taken away by the shop, they stay away at the next start.
  app->db.with([](db::Connection& conn) {
    conn.exec(R"(UPDATE roles SET permissions = '{"billing": {"create": true}}' WHERE id = 'cashier')");
  });
  start_again();
  EXPECT_EQ(map_of(roles()["cashier"]), Json::parse(R"({"billing": {"create": true}})"));
}

// A file from before purchases, karigar work and repairs were permissions: the stored roles gain
// them once (repairs for the counter too), keeping what they hold.
TEST_F(DefaultRoles, StoredRolesGainTradeScreensOnce) {
  const auto start_again = [&] {
    app.reset();
    app = app::initialize(dir.path() / "data");
  };
  app->db.with([](db::Connection& conn) {
    conn.exec("DELETE FROM migrations WHERE version = 5");
    conn.exec(R"(UPDATE roles SET permissions = '{"billing": {"create": true}}' WHERE id = 'cashier')");
    conn.exec(R"(UPDATE roles SET permissions = '{"purchases": {"edit": false}, "repairs": {"view": true}}'
                 WHERE id = 'manager')");
    conn.exec(R"(UPDATE roles SET permissions = '[1]' WHERE id = 'admin')");
    conn.exec(R"(INSERT OR REPLACE INTO roles (id, name, permissions) VALUES ('trainee', 'Trainee', '{}'))");
  });
  start_again();
  EXPECT_EQ(map_of(roles()["cashier"]), Json::parse(R"({"billing": {"create": true},
      "repairs": {"view": true, "create": true, "edit": true}})"));
  EXPECT_EQ(map_of(roles()["manager"]), Json::parse(R"({"purchases": {"edit": false, "view": true, "create": true},
      "repairs": {"view": true, "create": true, "edit": true},
      "karigars": {"view": true, "create": true, "edit": true}})"));
  EXPECT_EQ(roles()["admin"][1], "[1]");
  EXPECT_EQ(roles()["trainee"][1], "{}");

  // Taken away by the shop, they stay away at the next start.
  app->db.with([](db::Connection& conn) {
    conn.exec(R"(UPDATE roles SET permissions = '{"repairs": {"edit": false}}' WHERE id = 'cashier')");
  });
  start_again();
  EXPECT_EQ(map_of(roles()["cashier"]), Json::parse(R"({"repairs": {"edit": false}})"));
}

class SignInMap : public DefaultRoles {
 protected:
  Json finish(const std::string& role) {
    app->db.with([&](db::Connection& c) { db::execute(c, "UPDATE users SET role_id = ?", {role}); });
    return auth::finish_sign_in(*app, {"usr_a", "Asha", role, false, true}, "Login successful");
  }
};

TEST_F(SignInMap, TheAnswerCarriesTheRoleMapOrNull) {
  add_user({.id = "usr_a", .employee_id = "ASHA", .name = "Asha"});
  app->db.with([](db::Connection& c) {
    c.exec(R"(INSERT INTO roles (id, name, permissions) VALUES ('broken', 'B', '{"billing":'),
              ('list', 'L', '[1]'), ('empty', 'E', NULL), ('odd', 'O', '{"reports": {"view": "yes"}}'))");
  });
  struct Case {
    const char* role;
    Json permissions;
  } cases[] = {
      {"cashier", kCashier},
      {"manager", kManager},
      {"odd", Json::parse(R"({"reports": {"view": "yes"}})")},  // as stored: the front end reads it its way
      {"ghost", nullptr},
      {"broken", nullptr},
      {"list", nullptr},
      {"empty", nullptr},
  };
  for (const auto& c : cases) {
    const Json answer = finish(c.role);
    EXPECT_EQ(answer["success"], true) << c.role;
    EXPECT_EQ(answer["permissions"], c.permissions) << c.role;
  }
}

TEST_F(SignInMap, PinAndFingerprintSignInsBothCarryIt) {
  add_user({.id = "usr_m", .employee_id = "MEENA", .name = "Meena", .role_id = "manager", .pin = "4321"});
  const auto pin = call("login", {{"employeeId", "MEENA"}, {"pin", "4321"}});
  ASSERT_TRUE(pin.ok()) << pin.error();
  EXPECT_EQ(pin.value()["message"], "Login successful");
  EXPECT_EQ(pin.value()["permissions"], kManager);

  app->fingerprint = std::make_shared<platform::FakeFingerprintVerifier>(
      platform::FingerprintAvailability::Available, platform::PromptResult{platform::PromptOutcome::Verified, ""});
  app->env = [](const char* name) -> std::optional<std::string> {
    if (std::string(name) == "USER") return "counter";
    return std::nullopt;
  };
  app->db.with([](db::Connection& c) {
    c.exec(
        "INSERT INTO biometric_enrollments (id, user_id, os_account, platform, created_at) VALUES ('e1', 'usr_m', "
        "'counter', 'windows', '2026-01-02T09:00:00')");
  });
  const auto finger = call("biometric_unlock", {{"userId", "usr_m"}});
  ASSERT_TRUE(finger.ok()) << finger.error();
  EXPECT_EQ(finger.value()["success"], true) << finger.value().dump();
  EXPECT_EQ(finger.value()["permissions"], kManager);
}

}  // namespace
