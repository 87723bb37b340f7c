#include <gtest/gtest.h>

#include <chrono>

#include "auth/pin_hash.hpp"
#include "auth_support.hpp"

using namespace orv;
using namespace std::chrono_literals;
using ipc::Json;

namespace {

const char* kNotAdmin = "Invalid Admin credentials or user is not an Admin.";

// Every check runs bcrypt for real (about a fifth of a second each).
class AdminPin : public test::AuthTest {
 protected:
  test::FakeClock time;
  std::string cashier;

  void SetUp() override {
    app->sign_in_limiter = std::make_shared<auth::SignInLimiter>(time.clock());
    app->db.with([](db::Connection& c) {
      c.exec(R"(INSERT INTO roles (id, name, permissions) VALUES
        ('approver', 'Approver', '{"billing": {"approve_credit": true}}'),
        ('sub_admin_trainee', 'Sub-admin trainee', '{}'),
        ('store_admin', 'Store Admin', '{"billing": {"view": true, "create": true, "edit": true, "delete": true}}'),
        ('loose', 'Loose', '{"billing": {"approve_credit": "true"}}'))");
    });
    add_user({.id = "usr_boss", .employee_id = "BOSS", .super_admin = true, .role_id = "cashier", .pin = "1111"});
    add_user({.id = "usr_adm", .employee_id = "ADM", .role_id = "approver", .pin = "2222"});
    add_user({.id = "usr_cash", .employee_id = "CASH", .role_id = "cashier", .pin = "3333"});
    add_user({.id = "usr_old", .employee_id = "OLD", .active = false, .role_id = "admin", .pin = "4444"});
    add_user({.id = "usr_ra", .employee_id = "RA", .role_id = "admin", .pin = "5555"});
    add_user({.id = "usr_tr", .employee_id = "TRAINEE", .role_id = "sub_admin_trainee", .pin = "6666"});
    add_user({.id = "usr_sa", .employee_id = "STORE", .role_id = "store_admin", .pin = "7777"});
    add_user({.id = "usr_lo", .employee_id = "LOOSE", .role_id = "loose", .pin = "8888"});
    cashier = session_for("usr_cash");
  }

  ipc::Result verify(const std::string& employee_id, const std::string& pin, const std::string& token = "") {
    return call("verify_admin_pin",
                {{"token", token.empty() ? cashier : token}, {"employeeId", employee_id}, {"pin", pin}});
  }
  static Json refused(const std::string& message = kNotAdmin) { return {{"authorized", false}, {"message", message}}; }
};

TEST_F(AdminPin, OnlyAnActiveAdminWithTheRightPinIsGranted) {
  struct Case {
    const char* employee_id;
    const char* pin;
    Json answer;
  } cases[] = {
      {"BOSS", "1111", {{"authorized", true}, {"userId", "usr_boss"}}},  // super admin, whatever the role
      {"ADM", "2222", {{"authorized", true}, {"userId", "usr_adm"}}},    // the role grants approve_credit
      {"RA", "5555", {{"authorized", true}, {"userId", "usr_ra"}}},      // the admin role start-up adds
      {"CASH", "3333", refused()},                                       // right PIN, not an admin
      {"TRAINEE", "6666", refused()},  // "admin" in the role's id and name grants nothing
      {"STORE", "7777", refused()},    // every other billing action, but not approving credit
      {"LOOSE", "8888", refused()},    // only the JSON value true grants
      {"ADM", "9999", refused()},
      {"ADM", "2222 ", refused()},  // no trimming, as at sign-in
      {"OLD", "4444", refused()},   // inactive
      {"NOBODY", "1111", refused()},
  };
  for (const auto& c : cases) {
    time.advance(1h);  // the cashier's wrong PINs of the case before are forgotten
    const auto runs = auth::bcrypt_runs();
    const auto r = verify(c.employee_id, c.pin);
    ASSERT_TRUE(r.ok()) << c.employee_id << ": " << r.error();
    EXPECT_EQ(r.value(), c.answer) << c.employee_id;
    EXPECT_EQ(auth::bcrypt_runs() - runs, 1u) << c.employee_id;  // every refusal costs what a wrong PIN does
  }

  // No session was opened and no sign-in time stamped; each grant is in the audit log.
  EXPECT_EQ(app->sessions.with([](auto& map) { return map.size(); }), 1u);
  EXPECT_EQ(value("SELECT COUNT(*) FROM users WHERE last_login IS NOT NULL"), 0);
  EXPECT_EQ(query("SELECT user_id, module, action, record_ref, after_state FROM audit_log ORDER BY rowid"),
            Json::parse(R"([
    {"user_id": "usr_cash", "module": "auth", "action": "admin_authorize", "record_ref": "usr_boss",
     "after_state": "{\"adminUserId\":\"usr_boss\",\"employeeId\":\"BOSS\"}"},
    {"user_id": "usr_cash", "module": "auth", "action": "admin_authorize", "record_ref": "usr_adm",
     "after_state": "{\"adminUserId\":\"usr_adm\",\"employeeId\":\"ADM\"}"},
    {"user_id": "usr_cash", "module": "auth", "action": "admin_authorize", "record_ref": "usr_ra",
     "after_state": "{\"adminUserId\":\"usr_ra\",\"employeeId\":\"RA\"}"}])"));
}

TEST_F(AdminPin, TheCallerMustBeSignedIn) {
  const auto runs = auth::bcrypt_runs();
  EXPECT_EQ(call("verify_admin_pin", {{"token", "tok-nobody"}, {"employeeId", "BOSS"}, {"pin", "1111"}}).error(),
            "UNAUTHORIZED_IPC_CALL: Invalid or expired session token.");
  EXPECT_EQ(call("verify_admin_pin", {{"employeeId", "BOSS"}, {"pin", "1111"}}).error(),
            "command verify_admin_pin missing required key token");
  EXPECT_EQ(auth::bcrypt_runs(), runs);
  EXPECT_EQ(value("SELECT COUNT(*) FROM audit_log"), 0);
}

TEST_F(AdminPin, WrongPinsCountAgainstTheCallerNeverTheAdmin) {
  const std::string locked = "Too many wrong PINs. Try again in 5 minutes.";
  const auto login = [&](const char* employee_id, const char* pin) {
    return call("login", {{"employeeId", employee_id}, {"pin", pin}}).value()["message"];
  };
  // Four guesses at the owner's PIN, then the cashier's own right PIN: it resets nothing.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(verify("BOSS", "0000").value(), refused()) << i;
  EXPECT_EQ(verify("CASH", "3333").value(), refused());  // the fifth

  const auto runs = auth::bcrypt_runs();
  EXPECT_EQ(verify("BOSS", "1111").value(), refused(locked));
  EXPECT_EQ(verify("ADM", "2222").value(), refused(locked));  // whichever admin is named
  EXPECT_EQ(auth::bcrypt_runs(), runs);

  // The owner signs in, and approves on another's screen; the cashier still signs in too.
  EXPECT_EQ(login("BOSS", "1111"), "Login successful");
  const std::string manager = session_for("usr_adm");
  EXPECT_EQ(verify("BOSS", "1111", manager).value(), (Json{{"authorized", true}, {"userId", "usr_boss"}}));
  EXPECT_EQ(login("CASH", "3333"), "Login successful");
  // Sign-in guesses at an ID are a count of their own, whatever text they send.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(login("usr_adm", "0000"), "Employee ID or PIN is not right.");
  EXPECT_EQ(verify("ADM", "2222", manager).value(), (Json{{"authorized", true}, {"userId", "usr_adm"}}));

  time.advance(5min);
  EXPECT_EQ(verify("BOSS", "1111").value(), (Json{{"authorized", true}, {"userId", "usr_boss"}}));
  // A grant forgets the cashier's count: five more wrong PINs are needed for the next lock-out.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(verify("BOSS", "0000").value(), refused()) << i;
  EXPECT_EQ(verify("BOSS", "1111").value(), (Json{{"authorized", true}, {"userId", "usr_boss"}}));
}

}  // namespace
