/*
 * Runs the save_user command against a database with one active super admin and one cashier, then
 * checks the stored rows, the error texts and which sessions are left. The tests go through edit
 * and create, which build a full argument object and let a case override single fields. Because
 * edit first reads the stored row, a field that a case leaves out goes back with its old value and
 * counts as unchanged. Session tokens are put straight into the session store and signed_in asks
 * that same store, so the effect of a save on sessions shows without another command.
 */
#include <gtest/gtest.h>

#include "auth/identity.hpp"
#include "auth/messages.hpp"
#include "auth/permissions.hpp"
#include "auth/rules.hpp"
#include "auth_support.hpp"

using namespace orv;
using ipc::Json;

namespace {

class SaveUser : public test::AuthTest {
 protected:
  void SetUp() override {
    // The only super admin at the start of each test. The tests of the last super admin rule build
    // on that and add usr_two themselves when they need a second one. Both rows take the default
    // PIN 1234.
    add_user({.id = "usr_boss", .employee_id = "BOSS", .name = "Boss", .super_admin = true, .role_id = "admin"});
    add_user({.id = "usr_c", .employee_id = "CASH", .name = "Cash", .role_id = "cashier"});
  }

  // save_user for an existing row, every field as it is unless `fields` says otherwise.
  ipc::Result edit(const std::string& token, const std::string& id, const Json& fields) {
    // Read anew on each call, so the arguments carry what the previous save left in the row, not
    // what SetUp put there.
    const auto row = query("SELECT employee_id, name, role_id, is_super_admin, is_active FROM users WHERE id = ?", {id});
    // A null PIN leaves the stored one alone and asks for no current PIN; a case that wants a new
    // one overrides it.
    Json args = {{"token", token}, {"id", id}, {"pin", nullptr}};
    // With an unknown id only the token, the id, the PIN and the given fields are sent.
    if (!row.empty()) {
      args.update({{"employeeId", row[0]["employee_id"]}, {"name", row[0]["name"]}, {"roleId", row[0]["role_id"]},
                   {"isSuperAdmin", row[0]["is_super_admin"]}, {"isActive", row[0]["is_active"]}});
    }
    // An empty {} passed as `fields` arrives as JSON null, which update would refuse with an
    // exception.
    if (!fields.is_null()) args.update(fields);
    return call("save_user", args);
  }
  // Sends no id, and that is what makes save_user add a row rather than change one. The defaults
  // are valid as they stand, so a refusal comes from the overridden field or from the token.
  ipc::Result create(const std::string& token, const Json& fields) {
    Json args = {{"token", token},  {"employeeId", "NEW1"}, {"name", "New"}, {"pin", "5678"},
                 {"roleId", "cashier"}, {"isSuperAdmin", 0},       {"isActive", 1}};
    if (!fields.is_null()) args.update(fields);
    return call("save_user", args);
  }
  // The database as one string. Equal strings before and after a refused call show that it wrote
  // nothing the dump covers.
  std::string everything() { return app->db.with([](db::Connection& c) { return test::dump(c); }); }
  bool needs_setup() { return call("setup_status", Json::object()).value().at("needsSetup").get<bool>(); }
  bool signed_in(const std::string& token) { return app->sessions.user_for(token).has_value(); }
};

TEST_F(SaveUser, FlagsOtherThanZeroOrOneAreRefusedBeforeAnythingIsHashedOrWritten) {
  const auto boss = session_for("usr_boss");
  const auto cash = session_for("usr_c");
  const std::string before = everything();
  // Read after SetUp, since adding users may itself hash a PIN. A rise after this point comes from
  // the saves below.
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
    // Each bad flag travels with a PIN that could be saved, so a handler that hashed first and
    // checked flags later would raise the bcrypt count compared at the end.
    const Json bad = {{c.field, c.value}, {"pin", "4321"}};
    EXPECT_EQ(create(boss, bad).error(), c.error) << c.field << "=" << c.value << " (new user)";
    EXPECT_EQ(edit(boss, "usr_c", bad).error(), c.error) << c.field << "=" << c.value << " (edit)";
    // This also sends a new PIN for the boss's own row without currentPin. The flag error has to
    // win over the request for the current PIN.
    EXPECT_EQ(edit(boss, "usr_boss", bad).error(), c.error) << c.field << "=" << c.value << " (own row)";
    // A cashier's flags are ignored when they are 0 or 1, yet a value outside that range is still
    // refused: the range check comes before the question of who is asking.
    EXPECT_EQ(edit(cash, "usr_c", bad).error(), c.error) << c.field << "=" << c.value << " (not an admin)";
  }
  EXPECT_EQ(everything(), before);
  EXPECT_EQ(auth::bcrypt_runs(), runs);
  // A refused isActive or isSuperAdmin must not end a session either.
  EXPECT_TRUE(signed_in(boss));
  EXPECT_TRUE(signed_in(cash));
}

TEST_F(SaveUser, ZeroAndOneAreTakenAsGiven) {
  const auto boss = session_for("usr_boss");
  // Goes through 0/0, 0/1, 1/0 and 1/1 on the cashier. The boss stays an active super admin
  // throughout, so the last super admin rule does not get in the way.
  for (const std::int64_t super_admin : {0, 1}) {
    for (const std::int64_t active : {0, 1}) {
      ASSERT_EQ(edit(boss, "usr_c", {{"isSuperAdmin", super_admin}, {"isActive", active}}).value(), "User updated");
      EXPECT_EQ(query("SELECT is_super_admin, is_active FROM users WHERE id = 'usr_c'")[0],
                (Json{{"is_super_admin", super_admin}, {"is_active", active}}));
    }
  }
  ASSERT_EQ(create(boss, {{"isSuperAdmin", 1}, {"isActive", 0}}).value(), "User created");
  // typeof shows how SQLite stored the flag. A text '1' could look right to a loose comparison and
  // still differ from the integer that the queries expect.
  EXPECT_EQ(query("SELECT typeof(is_super_admin) AS s, is_super_admin, is_active FROM users WHERE employee_id = 'NEW1'")[0],
            (Json{{"s", "integer"}, {"is_super_admin", 1}, {"is_active", 0}}));
}

TEST_F(SaveUser, TheLastSuperAdminCannotMakeItselfTwo) {
  const auto boss = session_for("usr_boss");
  EXPECT_EQ(edit(boss, "usr_boss", {{"isSuperAdmin", 2}}).error(), "VALIDATION_ERROR: isSuperAdmin must be 0 or 1.");
  EXPECT_EQ(edit(boss, "usr_boss", {{"isActive", 2}}).error(), "VALIDATION_ERROR: isActive must be 0 or 1.");
  EXPECT_EQ(value("SELECT is_super_admin FROM users WHERE id = 'usr_boss'"), 1);
  // Were a 2 stored, no row would have the flag equal to 1. Setup has to stay closed, and the user
  // count has to stay at the two rows from SetUp.
  EXPECT_FALSE(needs_setup());
  EXPECT_EQ(call("setup_super_admin", {{"employeeId", "X"}, {"name", "X"}, {"pin", "1234"}}).error(),
            "Setup has already been completed on this computer.");
  EXPECT_EQ(value("SELECT COUNT(*) FROM users"), 2);
}

TEST_F(SaveUser, OnlyExactlyOneMeansYesEverywhere) {
  // Rows that an older build could write: 2 is no super admin and not active, wherever it is read.
  add_user({.id = "usr_odd", .employee_id = "ODD"});
  app->db.with([](db::Connection& c) {
    // UserRow holds the flag as a bool, so a 2 can get in only by SQL. The role is changed from
    // the default cashier as well, so that a permission found below could not come from that role.
    db::execute(c, "UPDATE users SET is_super_admin = 2, role_id = 'none' WHERE id = 'usr_odd'");
  });
  const auto odd = session_for("usr_odd");
  app->db.with([](db::Connection& c) {
    EXPECT_FALSE(auth::is_active_super_admin(c, "usr_odd"));
    EXPECT_FALSE(auth::has_permission(c, "usr_odd", "billing", "create"));
    // The control: the same question about a real super admin gives yes, so the two refusals above
    // come from the flag and not from a wrong permission name.
    EXPECT_TRUE(auth::has_permission(c, "usr_boss", "billing", "create"));
  });
  EXPECT_EQ(call("session_check", {{"token", odd}}).value()["is_super_admin"], false);
  // is_active is still 1 here, so these calls get past the login check and fail on rights. The
  // inactive case follows at the end.
  EXPECT_EQ(edit(odd, "usr_c", {{"name", "X"}}).error(), "You can only change your own name and PIN.");
  EXPECT_EQ(create(odd, Json::object()).error(), "Only a Super Admin can add users.");
  EXPECT_EQ(call("biometric_enroll", {{"token", odd}, {"userId", "usr_c"}}).error(),
            "You can only enable fingerprint login for your own account.");

  // The last super admin rule reads the flag the same way: a 2 beside the boss is no other admin.
  const auto boss = session_for("usr_boss");
  EXPECT_EQ(edit(boss, "usr_boss", {{"isSuperAdmin", 0}}).error(),
            "This is the only Super Admin. Make someone else Super Admin first.");
  // The token was made while the user was active and is still the one being sent. session_check
  // has to look at the row again and treat the 2 as not active.
  app->db.with([](db::Connection& c) { db::execute(c, "UPDATE users SET is_active = 2 WHERE id = 'usr_odd'"); });
  EXPECT_EQ(call("session_check", {{"token", odd}}).value(), (Json{{"valid", false}}));
}

TEST_F(SaveUser, DeactivationAndRoleChangesEndSessionsAtOnce) {
  // A bystander: its session must outlive each save made to usr_c.
  add_user({.id = "usr_two", .employee_id = "TWO", .super_admin = true, .role_id = "admin"});
  const auto boss = session_for("usr_boss");
  struct Case {
    const char* what;
    Json fields;
    // Whether the save must end the sessions of usr_c.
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
    // Reset by SQL and not by save_user, so one case does not colour the next and the reset ends
    // no sessions of its own. The PIN is not reset, which does no harm because session_for asks
    // for none.
    app->db.with([](db::Connection& conn) {
      db::execute(conn, "UPDATE users SET employee_id = 'CASH', name = 'Cash', role_id = 'cashier', "
                        "is_super_admin = 0, is_active = 1 WHERE id = 'usr_c'");
    });
    // Two sessions of one user, because a save has to end both and not just the first one found.
    // The counter in session_for keeps their tokens apart.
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
  // Allowed because the boss remains as an active super admin.
  ASSERT_EQ(edit(boss, "usr_two", {{"isActive", 0}}).value(), "User updated");
  EXPECT_FALSE(signed_in(two));
  // The row of usr_two still has its super admin flag. What refuses the call is the missing
  // session, so the error asks for a new login and does not speak of rights.
  EXPECT_EQ(edit(two, "usr_boss", {{"isActive", 0}}).error(), "UNAUTHORIZED_IPC_CALL: Please log in again.");
  EXPECT_EQ(create(two, Json::object()).error(), "UNAUTHORIZED_IPC_CALL: Please log in again.");

  // Demoted rather than deactivated: signed out as well.
  ASSERT_EQ(edit(boss, "usr_two", {{"isActive", 1}}).value(), "User updated");
  // The earlier token was ended by the deactivation, so the demotion needs a new session to act
  // on.
  const auto again = session_for("usr_two");
  ASSERT_EQ(edit(boss, "usr_two", {{"isSuperAdmin", 0}}).value(), "User updated");
  EXPECT_FALSE(signed_in(again));
}

TEST_F(SaveUser, DeactivatingYourselfEndsYourOwnSessionButTheLastSuperAdminStays) {
  const auto boss = session_for("usr_boss");
  EXPECT_EQ(edit(boss, "usr_boss", {{"isActive", 0}}).error(),
            "This is the only Super Admin. Make someone else Super Admin first.");
  // The refused save must leave the session alone, and the same token is used again below.
  EXPECT_TRUE(signed_in(boss));

  // With a second super admin present, the very request that was refused above goes through.
  add_user({.id = "usr_two", .employee_id = "TWO", .super_admin = true, .role_id = "admin"});
  const auto other_tab = session_for("usr_boss");
  // The save ends the session it was sent with, yet it still answers with success. The other
  // session of the same user goes too.
  EXPECT_EQ(edit(boss, "usr_boss", {{"isActive", 0}}).value(), "User updated");
  EXPECT_FALSE(signed_in(boss));
  EXPECT_FALSE(signed_in(other_tab));
  EXPECT_EQ(value("SELECT is_active FROM users WHERE id = 'usr_boss'"), 0);
}

TEST_F(SaveUser, ChangingYourOwnNameOrPinKeepsYouSignedIn) {
  const auto cash = session_for("usr_c");
  // 1234 is the default PIN from UserRow. A new PIN for one's own row needs it in currentPin.
  ASSERT_EQ(edit(cash, "usr_c", {{"name", "Cash Kumar"}, {"pin", "4321"}, {"currentPin", "1234"}}).value(),
            "User updated");
  EXPECT_TRUE(signed_in(cash));
  // The fields a cashier may not change are ignored, and so they end nothing.
  ASSERT_EQ(edit(cash, "usr_c", {{"roleId", "admin"}, {"isSuperAdmin", 1}, {"isActive", 0}}).value(), "User updated");
  EXPECT_TRUE(signed_in(cash));
  // Success alone would not show that the fields were ignored, so the row is compared with its
  // starting values.
  EXPECT_EQ(query("SELECT role_id, is_super_admin, is_active FROM users WHERE id = 'usr_c'")[0],
            (Json{{"role_id", "cashier"}, {"is_super_admin", 0}, {"is_active", 1}}));
}

TEST_F(SaveUser, NamesAreTrimmedAndAtMostAHundredCharacters) {
  const auto boss = session_for("usr_boss");
  const auto cash = session_for("usr_c");
  const std::string refused = "Enter a name (up to 100 characters).";
  std::string hundred;
  for (int i = 0; i < 100; ++i) hundred += "अ";  // 300 bytes, 100 characters
  // The limit counts characters, not bytes: 100 letters in 300 bytes pass, one more letter makes
  // 101 and fails, and 101 plain letters fail although they take far fewer bytes.
  struct Case {
    // A std::string with an explicit length keeps the NUL in "Cash\0" as a fifth byte. A C string
    // would end before it and test the valid name "Cash" instead.
    std::string name;
    std::string error;  // empty: stored, trimmed
  } cases[] = {
      {"  Cash Kumar  ", ""}, {hundred, ""}, {hundred + "a", refused}, {std::string(101, 'a'), refused},
      {"   ", refused},       {"", refused}, {"Cash\nKumar", refused}, {std::string("Cash\0", 5), refused},
  };
  for (const auto& c : cases) {
    // Each name is tried by a super admin and by the user on their own row, so a check made for
    // only one of them would show.
    for (const auto& [who, token] : {std::pair{"super admin", boss}, std::pair{"own row", cash}}) {
      const auto r = edit(token, "usr_c", {{"name", c.name}});
      if (c.error.empty()) {
        ASSERT_TRUE(r.ok()) << who << ": " << r.error();
        // "  Cash Kumar  " has to be stored as "Cash Kumar"; the name of 100 characters has
        // nothing to trim and stays as it is.
        EXPECT_EQ(value("SELECT name FROM users WHERE id = 'usr_c'"), auth::trim_spaces(c.name)) << who;
      } else {
        EXPECT_EQ(r.error(), c.error) << who << " " << c.name.size();
      }
    }
    // Only refused names are tried on a new user, so no row is added between the cases.
    if (!c.error.empty()) {
      EXPECT_EQ(create(boss, {{"name", c.name}}).error(), c.error) << c.name.size();
    }
  }
}

TEST_F(SaveUser, OnlyARoleThatExistsCanBeGiven) {
  add_user({.id = "usr_old", .employee_id = "OLD", .role_id = "counter_old"});  // an id from an older build
  const auto boss = session_for("usr_boss");
  // Taken after usr_old is inserted, since that row is part of the state that the refused saves
  // must leave alone.
  const std::string before = everything();
  EXPECT_EQ(create(boss, {{"roleId", "owner"}}).error(), "No such role.");
  EXPECT_EQ(create(boss, {{"roleId", ""}}).error(), "No such role.");
  EXPECT_EQ(edit(boss, "usr_c", {{"roleId", "Admin"}}).error(), "No such role.");  // ids are exact
  // It is not enough that some user row holds the id; it has to be a role of its own.
  EXPECT_EQ(edit(boss, "usr_c", {{"roleId", "counter_old"}}).error(), "No such role.");
  EXPECT_EQ(everything(), before);

  // Its own older id stays with a user whose name is changed; the roles start-up adds are given.
  ASSERT_EQ(edit(boss, "usr_old", {{"name", "Old Hand"}}).value(), "User updated");
  EXPECT_EQ(value("SELECT role_id FROM users WHERE id = 'usr_old'"), "counter_old");
  ASSERT_EQ(edit(boss, "usr_c", {{"roleId", "manager"}}).value(), "User updated");
  ASSERT_EQ(create(boss, {{"roleId", "admin"}}).value(), "User created");
  // A cashier's own save ignores the role it sends, known or not.
  EXPECT_EQ(edit(session_for("usr_c"), "usr_c", {{"roleId", "owner"}}).value(), "User updated");
}

TEST_F(SaveUser, ANewPinOfYourOwnNeedsTheCurrentOne) {
  test::FakeClock time;
  // Put in place before the first PIN is tried, so the wrong tries are counted against the fake
  // clock and the five-minute lock can pass without waiting.
  app->sign_in_limiter = std::make_shared<auth::SignInLimiter>(time.clock());
  const auto boss = session_for("usr_boss");
  const auto cash = session_for("usr_c");
  // Asks through a real login, so it tells which PIN is in force and also whether signing in is
  // still open to the user.
  const auto pin_works = [&](const char* employee_id, const char* pin) {
    return call("login", {{"employeeId", employee_id}, {"pin", pin}}).value()["success"] == true;
  };
  // The cases run in order and build on each other. The cashier's PIN goes from 1234 to 5555 by
  // the boss's reset and then to 4321 by the cashier's own change, which has to name 5555. The
  // boss goes from 1234 to 8888.
  struct Case {
    const char* what;
    std::string token, id;
    Json fields;
    std::string error;  // empty: saved
  } cases[] = {
      {"no current PIN", cash, "usr_c", {{"pin", "4321"}}, "Enter your current PIN to set a new one."},
      {"an empty one", cash, "usr_c", {{"pin", "4321"}, {"currentPin", ""}}, "Enter your current PIN to set a new one."},
      {"a wrong one", cash, "usr_c", {{"pin", "4321"}, {"currentPin", "9999"}}, "Your current PIN is not right."},
      {"not trimmed", cash, "usr_c", {{"pin", "4321"}, {"currentPin", "1234 "}}, "Your current PIN is not right."},
      {"a super admin's own, too", boss, "usr_boss", {{"pin", "4321"}}, "Enter your current PIN to set a new one."},
      {"the name alone needs none", cash, "usr_c", {{"name", "Cash K"}}, ""},
      {"a super admin resets another's", boss, "usr_c", {{"pin", "5555"}}, ""},
      {"the right one", cash, "usr_c", {{"pin", "4321"}, {"currentPin", "5555"}}, ""},
      {"the boss's right one", boss, "usr_boss", {{"pin", "8888"}, {"currentPin", "1234"}}, ""},
  };
  for (const auto& c : cases) {
    const auto r = edit(c.token, c.id, c.fields);
    if (c.error.empty()) {
      EXPECT_TRUE(r.ok()) << c.what << ": " << r.error();
    } else {
      EXPECT_EQ(r.error(), c.error) << c.what;
    }
  }
  EXPECT_TRUE(pin_works("CASH", "4321"));
  EXPECT_TRUE(pin_works("BOSS", "8888"));

  // Wrong current PINs lock the user's PIN changes out, not their sign-in, and not anyone else's.
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(edit(cash, "usr_c", {{"pin", "1111"}, {"currentPin", "0000"}}).error(), "Your current PIN is not right.");
  }
  // This sixth try gives the right PIN, 4321, and is still refused. The unchanged count shows that
  // the lock is checked before any bcrypt work.
  const auto runs = auth::bcrypt_runs();
  EXPECT_EQ(edit(cash, "usr_c", {{"pin", "1111"}, {"currentPin", "4321"}}).error(),
            "Too many wrong PINs. Try again in 5 minutes.");
  EXPECT_EQ(auth::bcrypt_runs(), runs);
  EXPECT_TRUE(pin_works("CASH", "4321"));
  EXPECT_TRUE(edit(boss, "usr_boss", {{"pin", "1234"}, {"currentPin", "8888"}}).ok());
  // Exactly the stated five minutes: at that moment the lock must already be over.
  time.advance(std::chrono::minutes(5));
  EXPECT_TRUE(edit(cash, "usr_c", {{"pin", "1111"}, {"currentPin", "4321"}}).ok());
  EXPECT_TRUE(pin_works("CASH", "1111"));
}

}  // namespace
