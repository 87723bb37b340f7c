/*
 * Runs the account commands through the dispatcher, as a client would, and checks both the answers
 * and the rows left in the users table. The fixture's helpers build the JSON arguments, while
 * accounts that must exist beforehand are written straight to the database. Refusals come in two
 * shapes: setup_super_admin and save_user return an error, but login returns a normal value with
 * success false and a message. A token from login or session_for ties the calls of one user
 * together.
 */
#include <gtest/gtest.h>

#include "auth/messages.hpp"
#include "auth_support.hpp"

using namespace orv;
using ipc::Json;

namespace {

// Shared by an unknown ID, a wrong PIN and an unusable stored hash, so the answer does not show
// which of them it was.
const std::string kRefused = "Employee ID or PIN is not right.";

class Users : public test::AuthTest {
 protected:
  ipc::Result setup(const std::string& employee_id, const std::string& name, const std::string& pin) {
    return call("setup_super_admin", {{"employeeId", employee_id}, {"name", name}, {"pin", pin}});
  }
  bool needs_setup() { return call("setup_status", Json::object()).value().at("needsSetup").get<bool>(); }
  Json login(const std::string& employee_id, const std::string& pin) {
    return call("login", {{"employeeId", employee_id}, {"pin", pin}}).value();
  }
  // Sends a complete request for a new cashier, with the given fields laid over it. A null id
  // means add, a set id means edit. Fields left out of an edit go out with these defaults, not
  // with the stored values, so an edit of someone other than EMP1 has to name its own employeeId.
  ipc::Result save(const std::string& token, Json fields) {
    Json args = {{"token", token}, {"id", nullptr},      {"employeeId", "EMP1"}, {"name", "Ravi"},
                 {"pin", nullptr}, {"roleId", "cashier"}, {"isSuperAdmin", 0},   {"isActive", 1}};
    args.update(fields);
    return call("save_user", args);
  }
};

TEST_F(Users, FirstRunCreatesOneSuperAdmin) {
  EXPECT_TRUE(needs_setup());
  // The outer spaces of the ID and the name are expected to be gone in the stored row.
  auto r = setup("  A-1_b ", "  Asha Verma ", "1234");
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(r.value(), "Super Admin created");
  EXPECT_FALSE(needs_setup());

  const auto row = query("SELECT id, employee_id, name, pin_hash, role_id, is_super_admin, is_active FROM users");
  ASSERT_EQ(row.size(), 1u);
  EXPECT_EQ(row[0]["employee_id"], "A-1_b");
  EXPECT_EQ(row[0]["name"], "Asha Verma");
  EXPECT_EQ(row[0]["role_id"], "admin");
  EXPECT_EQ(row[0]["is_super_admin"], 1);
  // rfind with position 0 can match only at the start, so this is a prefix test.
  EXPECT_TRUE(row[0]["id"].get<std::string>().rfind("usr_", 0) == 0);
  // The prefix marks a bcrypt hash with cost 12, which also shows that the PIN is not stored as
  // typed.
  EXPECT_EQ(row[0]["pin_hash"].get<std::string>().substr(0, 7), "$2b$12$");

  EXPECT_EQ(setup("B", "Bina", "5678").error(), "Setup has already been completed on this computer.");
  EXPECT_EQ(value("SELECT COUNT(*) FROM users"), 1);
}

// An untouched default account still counts as needing setup. Setup then rewrites that row instead
// of adding one: a single row is left, with the old id and the new employee ID and name, and the
// new PIN signs in.
TEST_F(Users, TheOldDefaultAccountIsTakenOverInPlace) {
  add_user({.id = "usr_admin_001", .employee_id = "ADMIN", .name = "Admin", .super_admin = true, .pin = "7605"});
  EXPECT_TRUE(needs_setup());
  ASSERT_TRUE(setup("OWNER", "Owner", "2468").ok());
  EXPECT_FALSE(needs_setup());
  const auto row = query("SELECT id, employee_id, name FROM users");
  ASSERT_EQ(row.size(), 1u);
  EXPECT_EQ(row[0], (Json{{"id", "usr_admin_001"}, {"employee_id", "OWNER"}, {"name", "Owner"}}));
  EXPECT_EQ(login("OWNER", "2468")["success"], true);
}

TEST_F(Users, TheOldAccountCountsAsSetUpOnceItsPinChangedOrAnotherAdminExists) {
  add_user({.id = "usr_admin_001", .employee_id = "ADMIN", .super_admin = true, .pin = "7605"});
  add_user({.id = "usr_2", .employee_id = "OWNER", .super_admin = true});
  EXPECT_FALSE(needs_setup());
  // The two reasons are tested apart. The second admin has to go before the PIN changes, or its
  // presence alone would keep needs_setup false and the changed PIN would prove nothing.
  app->db.with([](db::Connection& c) { db::execute(c, "DELETE FROM users WHERE id = 'usr_2'"); });
  app->db.with([&](db::Connection& c) {
    db::execute(c, "UPDATE users SET pin_hash = ? WHERE id = 'usr_admin_001'", {test::hash_of("1111")});
  });
  EXPECT_FALSE(needs_setup());
  EXPECT_EQ(setup("X", "X", "1234").error(), "Setup has already been completed on this computer.");
}

// The ID is checked first, then the name, then the PIN, and the first failure is the one reported:
// "A.1" with an empty name and PIN "1" gives the ID message. The long values are one over their
// limits, at 33, 61 and 9 characters. Setup does not trim the PIN, so " 1234" is refused here,
// although save_user accepts " 5678 ".
TEST_F(Users, SetupRefusesBadInputInOrder) {
  const std::string emp = "User ID must be 1–32 letters, digits, - or _.";
  const std::string name = "Enter a name (up to 60 characters).";
  const std::string pin = "PIN must be 4 to 8 digits.";
  struct Case {
    std::string employee_id, name, pin, error;
  } cases[] = {
      {"A.1", "Asha", "1234", emp},     {"   ", "Asha", "1234", emp},       {std::string(33, 'a'), "Asha", "x", emp},
      {"A1", "   ", "1234", name},      {"A1", std::string(61, 'n'), "1234", name},
      {"A1", "Asha", "123", pin},       {"A1", "Asha", "12a4", pin},       {"A1", "Asha", " 1234", pin},
      {"A1", "Asha", "123456789", pin}, {"A.1", "", "1", emp},
  };
  for (const auto& c : cases) EXPECT_EQ(setup(c.employee_id, c.name, c.pin).error(), c.error) << c.employee_id;
  // No refused attempt may have left an account behind.
  EXPECT_TRUE(needs_setup());
}

TEST_F(Users, LoginRefusalsAreAnswersThatTellAGuessNothing) {
  add_user({.id = "usr_a", .employee_id = "ACTIVE", .pin = "1234"});
  add_user({.id = "usr_i", .employee_id = "GONE", .active = false, .pin = "1234"});
  add_user({.id = "usr_b", .employee_id = "BROKEN"});
  // A stored value that is no hash at all has to end in the ordinary refusal, not in a failed
  // call.
  app->db.with([](db::Connection& c) { db::execute(c, "UPDATE users SET pin_hash = 'not a hash' WHERE id = 'usr_b'"); });

  struct Case {
    std::string employee_id, pin, message;
  } cases[] = {
      {"NOBODY", "1234", kRefused},
      {"active", "1234", kRefused},  // no case folding
      {"GONE", "1234", "Account is inactive"},  // told only with the account's right PIN
      {"GONE", "9999", kRefused},
      {"ACTIVE", "9999", kRefused},
      {"ACTIVE", "1234 ", kRefused},  // no trimming at sign-in
      {"BROKEN", "1234", kRefused},
  };
  for (const auto& c : cases) {
    const auto r = login(c.employee_id, c.pin);
    // Comparing the whole object also proves that no other field is present and that an inactive
    // user's id, name and role stay null.
    EXPECT_EQ(r, (Json{{"success", false}, {"user_id", nullptr}, {"name", nullptr}, {"role_id", nullptr},
                       {"is_super_admin", false}, {"token", nullptr}, {"message", c.message}}))
        << c.employee_id << "/" << c.pin;
  }
  // Two of the refused attempts named this account correctly, and neither may count as a sign-in.
  EXPECT_TRUE(value("SELECT last_login FROM users WHERE id = 'usr_a'").is_null());
}

TEST_F(Users, SessionsLiveUntilLogoutOrDeactivation) {
  add_user({.id = "usr_a", .employee_id = "ASHA", .name = "Asha"});
  const auto first = login("ASHA", "1234");
  // A second sign-in gets its own token and leaves the first one valid; below, logging out t1 does
  // not affect t2.
  const auto second = login("ASHA", "1234");
  EXPECT_EQ(first["success"], true);
  EXPECT_EQ(first["message"], "Login successful");
  EXPECT_EQ(first["user_id"], "usr_a");
  EXPECT_EQ(first["role_id"], "cashier");
  EXPECT_EQ(first["is_super_admin"], false);
  EXPECT_FALSE(value("SELECT last_login FROM users WHERE id = 'usr_a'").is_null());
  const auto t1 = first["token"].get<std::string>(), t2 = second["token"].get<std::string>();
  EXPECT_NE(t1, t2);
  EXPECT_EQ(t1.size(), 36u);

  auto check = [&](const std::string& t) { return call("session_check", {{"token", t}}).value(); };
  EXPECT_EQ(check(t1), (Json{{"valid", true}, {"user_id", "usr_a"}, {"name", "Asha"}, {"role_id", "cashier"},
                             {"is_super_admin", false}}));
  EXPECT_EQ(call("logout", {{"token", t1}}).value(), true);
  // The answer tells whether a session was removed, so repeating the logout gives false rather
  // than an error.
  EXPECT_EQ(call("logout", {{"token", t1}}).value(), false);
  EXPECT_EQ(check(t1), (Json{{"valid", false}}));
  EXPECT_EQ(check(t2)["valid"], true);

  // A deactivated user's token fails its next check and is dropped.
  app->db.with([](db::Connection& c) { db::execute(c, "UPDATE users SET is_active = 0 WHERE id = 'usr_a'"); });
  // Changing the row does not touch the session store, so the token is still there at this point.
  // It is session_check that notices the inactive user and drops it, which is why the store is
  // looked at both before and after that call.
  EXPECT_TRUE(app->sessions.user_for(t2).has_value());
  EXPECT_EQ(check(t2), (Json{{"valid", false}}));
  EXPECT_FALSE(app->sessions.user_for(t2).has_value());
}

// Both contexts are open on the same data folder and so see the same user. The token is still
// unknown to the second, because sessions belong to a context and are not kept in the database.
TEST_F(Users, AnotherRunKnowsNoOldToken) {
  add_user({.id = "usr_a", .employee_id = "ASHA"});
  const auto token = login("ASHA", "1234")["token"].get<std::string>();
  auto again = app::initialize(dir.path() / "data");
  ipc::Dispatcher second(ipc::build_command_table(), *again);
  EXPECT_EQ(second.call("session_check", {{"token", token}}).value(), (Json{{"valid", false}}));
}

TEST_F(Users, SaveUserByASuperAdmin) {
  add_user({.id = "usr_boss", .employee_id = "BOSS", .super_admin = true, .role_id = "admin"});
  const auto boss = session_for("usr_boss");

  // A PIN of spaces counts as none, which a new user may not have. "12" is a PIN, but too short,
  // and so gets the other message.
  EXPECT_EQ(save(boss, {{"pin", "   "}}).error(), "PIN is required for new users");
  EXPECT_EQ(save(boss, {{"pin", "12"}}).error(), "PIN must be 4 to 8 digits.");
  EXPECT_EQ(save(boss, {{"employeeId", "E 1"}, {"pin", "1234"}}).error(), "User ID must be 1–32 letters, digits, - or _.");
  ASSERT_EQ(save(boss, {{"employeeId", " EMP1 "}, {"pin", " 5678 "}}).value(), "User created");
  const auto made = query("SELECT id, employee_id, name, role_id, is_super_admin, is_active FROM users WHERE employee_id = 'EMP1'");
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made[0]["is_super_admin"], 0);
  EXPECT_EQ(made[0]["is_active"], 1);
  EXPECT_EQ(login("EMP1", "5678")["success"], true);
  const std::string id = made[0]["id"];

  // An employee ID that another user has is the engine's refusal.
  EXPECT_NE(save(boss, {{"employeeId", "BOSS"}, {"pin", "1234"}}).error().find("UNIQUE constraint failed"),
            std::string::npos);

  // An edit with a blank PIN keeps the old one.
  ASSERT_EQ(save(boss, {{"id", id}, {"name", "Ravi Kumar"}, {"roleId", "manager"}, {"pin", "  "}}).value(), "User updated");
  EXPECT_EQ(query("SELECT name, role_id FROM users WHERE id = ?", {id})[0],
            (Json{{"name", "Ravi Kumar"}, {"role_id", "manager"}}));
  EXPECT_EQ(login("EMP1", "5678")["success"], true);
  // This edit also sends the helper's default name and role again; what matters here is that the
  // new PIN replaces the old one.
  ASSERT_TRUE(save(boss, {{"id", id}, {"pin", "9999"}}).ok());
  EXPECT_EQ(login("EMP1", "9999")["success"], true);
}

// The inactive OLD account does not count as another Super Admin, so BOSS can be neither
// deactivated nor demoted. Once the active TWO exists, the same demotion goes through.
TEST_F(Users, TheLastActiveSuperAdminStays) {
  add_user({.id = "usr_boss", .employee_id = "BOSS", .super_admin = true});
  add_user({.id = "usr_old", .employee_id = "OLD", .super_admin = true, .active = false});
  const auto boss = session_for("usr_boss");
  const std::string refused = "This is the only Super Admin. Make someone else Super Admin first.";
  EXPECT_EQ(save(boss, {{"id", "usr_boss"}, {"employeeId", "BOSS"}, {"isSuperAdmin", 1}, {"isActive", 0}}).error(), refused);
  EXPECT_EQ(save(boss, {{"id", "usr_boss"}, {"employeeId", "BOSS"}, {"isSuperAdmin", 0}, {"isActive", 1}}).error(), refused);
  EXPECT_EQ(value("SELECT is_super_admin FROM users WHERE id = 'usr_boss'"), 1);

  add_user({.id = "usr_two", .employee_id = "TWO", .super_admin = true});
  EXPECT_EQ(save(boss, {{"id", "usr_boss"}, {"employeeId", "BOSS"}, {"isSuperAdmin", 0}, {"isActive", 1}}).value(),
            "User updated");
  // Demoting themself signed the caller out; signed in again, they may no longer touch the last one.
  EXPECT_EQ(save(boss, {{"id", "usr_two"}, {"employeeId", "TWO"}}).error(), "UNAUTHORIZED_IPC_CALL: Please log in again.");
  // The new session belongs to the same person, now without Super Admin rights, so the refusal
  // changes from a missing session to a missing permission.
  EXPECT_EQ(save(session_for("usr_boss"), {{"id", "usr_two"}, {"employeeId", "TWO"}}).error(),
            "You can only change your own name and PIN.");
}

TEST_F(Users, OthersMayOnlyChangeTheirOwnNameAndPin) {
  add_user({.id = "usr_boss", .employee_id = "BOSS", .super_admin = true});
  add_user({.id = "usr_c", .employee_id = "CASH", .name = "Cash"});
  const auto cashier = session_for("usr_c");

  EXPECT_EQ(save("no-such-token", Json::object()).error(), "UNAUTHORIZED_IPC_CALL: Please log in again.");
  EXPECT_EQ(save(cashier, {{"pin", "1234"}}).error(), "Only a Super Admin can add users.");
  EXPECT_EQ(save(cashier, {{"id", "usr_boss"}, {"employeeId", "BOSS"}}).error(),
            "You can only change your own name and PIN.");

  // For one's own account the fields beyond name and PIN are ignored, not refused: the call
  // succeeds, yet the employee ID, role and Super Admin flag keep their stored values. The present
  // PIN goes along as currentPin, which the Super Admin's edits above do not send.
  ASSERT_EQ(save(cashier, {{"id", "usr_c"}, {"employeeId", "HACKED"}, {"name", "Cash Kumar"}, {"roleId", "admin"},
                           {"isSuperAdmin", 1}, {"pin", "4444"}, {"currentPin", "1234"}})
                .value(),
            "User updated");
  EXPECT_EQ(query("SELECT employee_id, name, role_id, is_super_admin FROM users WHERE id = 'usr_c'")[0],
            (Json{{"employee_id", "CASH"}, {"name", "Cash Kumar"}, {"role_id", "cashier"}, {"is_super_admin", 0}}));
  EXPECT_EQ(login("CASH", "4444")["success"], true);
}

}  // namespace
