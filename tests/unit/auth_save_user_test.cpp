#include <gtest/gtest.h>

#include "auth/identity.hpp"
#include "auth/messages.hpp"
#include "auth/permissions.hpp"
#include "auth_support.hpp"

using namespace orv;
using ipc::Json;

namespace {

class SaveUser : public test::AuthTest {
 protected:
  void SetUp() override {
    add_user({.id = "usr_boss", .employee_id = "BOSS", .name = "Boss", .super_admin = true, .role_id = "admin"});
    add_user({.id = "usr_c", .employee_id = "CASH", .name = "Cash", .role_id = "cashier"});
  }

  // save_user for an existing row, every field as it is unless `fields` says otherwise.
  ipc::Result edit(const std::string& token, const std::string& id, const Json& fields) {
    const auto row = query("SELECT employee_id, name, role_id, is_super_admin, is_active FROM users WHERE id = ?", {id});
    Json args = {{"token", token}, {"id", id}, {"pin", nullptr}};
    if (!row.empty()) {
      args.update({{"employeeId", row[0]["employee_id"]}, {"name", row[0]["name"]}, {"roleId", row[0]["role_id"]},
                   {"isSuperAdmin", row[0]["is_super_admin"]}, {"isActive", row[0]["is_active"]}});
    }
    if (!fields.is_null()) args.update(fields);
    return call("save_user", args);
  }
  ipc::Result create(const std::string& token, const Json& fields) {
    Json args = {{"token", token},  {"employeeId", "NEW1"}, {"name", "New"}, {"pin", "5678"},
                 {"roleId", "cashier"}, {"isSuperAdmin", 0},       {"isActive", 1}};
    if (!fields.is_null()) args.update(fields);
    return call("save_user", args);
  }
  std::string everything() { return app->db.with([](db::Connection& c) { return test::dump(c); }); }
  bool needs_setup() { return call("setup_status", Json::object()).value().at("needsSetup").get<bool>(); }
  bool signed_in(const std::string& token) { return app->sessions.user_for(token).has_value(); }
};

TEST_F(SaveUser, FlagsOtherThanZeroOrOneAreRefusedBeforeAnythingIsHashedOrWritten) {
  const auto boss = session_for("usr_boss");
  const auto cash = session_for("usr_c");
  const std::string before = everything();
  const auto runs = auth::bcrypt_runs();
  struct Case {
    const char* field;
    std::int64_t value;
    const char* error;
  } cases[] = {
      {"isSuperAdmin", -1, "VALIDATION_ERROR: isSuperAdmin must be 0 or 1."},
      {"isSuperAdmin", 2, "VALIDATION_ERROR: isSuperAdmin must be 0 or 1."},
      {"isSuperAdmin", 99, "VALIDATION_ERROR: isSuperAdmin must be 0 or 1."},
      {"isActive", -1, "VALIDATION_ERROR: isActive must be 0 or 1."},
      {"isActive", 2, "VALIDATION_ERROR: isActive must be 0 or 1."},
      {"isActive", 99, "VALIDATION_ERROR: isActive must be 0 or 1."},
  };
  for (const auto& c : cases) {
    const Json bad = {{c.field, c.value}, {"pin", "4321"}};
    EXPECT_EQ(create(boss, bad).error(), c.error) << c.field << "=" << c.value << " (new user)";
    EXPECT_EQ(edit(boss, "usr_c", bad).error(), c.error) << c.field << "=" << c.value << " (edit)";
    EXPECT_EQ(edit(boss, "usr_boss", bad).error(), c.error) << c.field << "=" << c.value << " (own row)";
    EXPECT_EQ(edit(cash, "usr_c", bad).error(), c.error) << c.field << "=" << c.value << " (not an admin)";
  }
  EXPECT_EQ(everything(), before);
  EXPECT_EQ(auth::bcrypt_runs(), runs);
  EXPECT_TRUE(signed_in(boss));
  EXPECT_TRUE(signed_in(cash));
}

TEST_F(SaveUser, ZeroAndOneAreTakenAsGiven) {
  const auto boss = session_for("usr_boss");
  for (const std::int64_t super_admin : {0, 1}) {
    for (const std::int64_t active : {0, 1}) {
      ASSERT_EQ(edit(boss, "usr_c", {{"isSuperAdmin", super_admin}, {"isActive", active}}).value(), "User updated");
      EXPECT_EQ(query("SELECT is_super_admin, is_active FROM users WHERE id = 'usr_c'")[0],
                (Json{{"is_super_admin", super_admin}, {"is_active", active}}));
    }
  }
  ASSERT_EQ(create(boss, {{"isSuperAdmin", 1}, {"isActive", 0}}).value(), "User created");
  EXPECT_EQ(query("SELECT typeof(is_super_admin) AS s, is_super_admin, is_active FROM users WHERE employee_id = 'NEW1'")[0],
            (Json{{"s", "integer"}, {"is_super_admin", 1}, {"is_active", 0}}));
}

TEST_F(SaveUser, TheLastSuperAdminCannotMakeItselfTwo) {
  const auto boss = session_for("usr_boss");
  EXPECT_EQ(edit(boss, "usr_boss", {{"isSuperAdmin", 2}}).error(), "VALIDATION_ERROR: isSuperAdmin must be 0 or 1.");
  EXPECT_EQ(edit(boss, "usr_boss", {{"isActive", 2}}).error(), "VALIDATION_ERROR: isActive must be 0 or 1.");
  EXPECT_EQ(value("SELECT is_super_admin FROM users WHERE id = 'usr_boss'"), 1);
  EXPECT_FALSE(needs_setup());
  EXPECT_EQ(call("setup_super_admin", {{"employeeId", "X"}, {"name", "X"}, {"pin", "1234"}}).error(),
            "Setup has already been completed on this computer.");
  EXPECT_EQ(value("SELECT COUNT(*) FROM users"), 2);
}

TEST_F(SaveUser, OnlyExactlyOneMeansYesEverywhere) {
  // Rows that an older build could write: 2 is no super admin and not active, wherever it is read.
  add_user({.id = "usr_odd", .employee_id = "ODD"});
  app->db.with([](db::Connection& c) {
    db::execute(c, "UPDATE users SET is_super_admin = 2, role_id = 'none' WHERE id = 'usr_odd'");
  });
  const auto odd = session_for("usr_odd");
  app->db.with([](db::Connection& c) {
    EXPECT_FALSE(auth::is_active_super_admin(c, "usr_odd"));
    EXPECT_FALSE(auth::has_permission(c, "usr_odd", "billing", "create"));
    EXPECT_TRUE(auth::has_permission(c, "usr_boss", "billing", "create"));
  });
  EXPECT_EQ(call("session_check", {{"token", odd}}).value()["is_super_admin"], false);
  EXPECT_EQ(edit(odd, "usr_c", {{"name", "X"}}).error(), "You can only change your own name and PIN.");
  EXPECT_EQ(create(odd, Json::object()).error(), "Only a Super Admin can add users.");
  EXPECT_EQ(call("biometric_enroll", {{"token", odd}, {"userId", "usr_c"}}).error(),
            "You can only enable fingerprint login for your own account.");

  // The last super admin rule reads the flag the same way: a 2 beside the boss is no other admin.
  const auto boss = session_for("usr_boss");
  EXPECT_EQ(edit(boss, "usr_boss", {{"isSuperAdmin", 0}}).error(),
            "This is the only Super Admin. Make someone else Super Admin first.");
  app->db.with([](db::Connection& c) { db::execute(c, "UPDATE users SET is_active = 2 WHERE id = 'usr_odd'"); });
  EXPECT_EQ(call("session_check", {{"token", odd}}).value(), (Json{{"valid", false}}));
}

TEST_F(SaveUser, DeactivationAndRoleChangesEndSessionsAtOnce) {
  add_user({.id = "usr_two", .employee_id = "TWO", .super_admin = true, .role_id = "admin"});
  const auto boss = session_for("usr_boss");
  struct Case {
    const char* what;
    Json fields;
    bool ends;
  } cases[] = {
      {"deactivated", {{"isActive", 0}}, true},
      {"role changed", {{"roleId", "manager"}}, true},
      {"made super admin", {{"isSuperAdmin", 1}}, true},
      {"name changed", {{"name", "Cash Kumar"}}, false},
      {"employee ID changed", {{"employeeId", "CASH2"}}, false},
      {"nothing changed", Json::object(), false},
      {"PIN changed", {{"pin", "4321"}}, false},
  };
  for (const auto& c : cases) {
    app->db.with([](db::Connection& conn) {
      db::execute(conn, "UPDATE users SET employee_id = 'CASH', name = 'Cash', role_id = 'cashier', "
                        "is_super_admin = 0, is_active = 1 WHERE id = 'usr_c'");
    });
    const auto first = session_for("usr_c"), second = session_for("usr_c"), other = session_for("usr_two");
    ASSERT_EQ(edit(boss, "usr_c", c.fields).value(), "User updated") << c.what;
    EXPECT_EQ(signed_in(first), !c.ends) << c.what;
    EXPECT_EQ(signed_in(second), !c.ends) << c.what;
    EXPECT_TRUE(signed_in(other)) << c.what;
    EXPECT_TRUE(signed_in(boss)) << c.what;
    if (c.ends) {
      // Refused at once by the guards, with no session_check in between.
      EXPECT_EQ(call("get_birthday_alerts", {{"token", first}}).error(), ipc::kSessionRequired) << c.what;
    }
  }
}

TEST_F(SaveUser, ADeactivatedSuperAdminIsSignedOutEverywhere) {
  add_user({.id = "usr_two", .employee_id = "TWO", .super_admin = true, .role_id = "admin"});
  const auto boss = session_for("usr_boss");
  const auto two = session_for("usr_two");
  ASSERT_EQ(edit(boss, "usr_two", {{"isActive", 0}}).value(), "User updated");
  EXPECT_FALSE(signed_in(two));
  EXPECT_EQ(edit(two, "usr_boss", {{"isActive", 0}}).error(), "UNAUTHORIZED_IPC_CALL: Please log in again.");
  EXPECT_EQ(create(two, Json::object()).error(), "UNAUTHORIZED_IPC_CALL: Please log in again.");

  // Demoted rather than deactivated: signed out as well.
  ASSERT_EQ(edit(boss, "usr_two", {{"isActive", 1}}).value(), "User updated");
  const auto again = session_for("usr_two");
  ASSERT_EQ(edit(boss, "usr_two", {{"isSuperAdmin", 0}}).value(), "User updated");
  EXPECT_FALSE(signed_in(again));
}

TEST_F(SaveUser, DeactivatingYourselfEndsYourOwnSessionButTheLastSuperAdminStays) {
  const auto boss = session_for("usr_boss");
  EXPECT_EQ(edit(boss, "usr_boss", {{"isActive", 0}}).error(),
            "This is the only Super Admin. Make someone else Super Admin first.");
  EXPECT_TRUE(signed_in(boss));

  add_user({.id = "usr_two", .employee_id = "TWO", .super_admin = true, .role_id = "admin"});
  const auto other_tab = session_for("usr_boss");
  EXPECT_EQ(edit(boss, "usr_boss", {{"isActive", 0}}).value(), "User updated");
  EXPECT_FALSE(signed_in(boss));
  EXPECT_FALSE(signed_in(other_tab));
  EXPECT_EQ(value("SELECT is_active FROM users WHERE id = 'usr_boss'"), 0);
}

TEST_F(SaveUser, ChangingYourOwnNameOrPinKeepsYouSignedIn) {
  const auto cash = session_for("usr_c");
  ASSERT_EQ(edit(cash, "usr_c", {{"name", "Cash Kumar"}, {"pin", "4321"}}).value(), "User updated");
  EXPECT_TRUE(signed_in(cash));
  // The fields a cashier may not change are ignored, and so they end nothing.
  ASSERT_EQ(edit(cash, "usr_c", {{"roleId", "admin"}, {"isSuperAdmin", 1}, {"isActive", 0}}).value(), "User updated");
  EXPECT_TRUE(signed_in(cash));
  EXPECT_EQ(query("SELECT role_id, is_super_admin, is_active FROM users WHERE id = 'usr_c'")[0],
            (Json{{"role_id", "cashier"}, {"is_super_admin", 0}, {"is_active", 1}}));
}

}  // namespace
