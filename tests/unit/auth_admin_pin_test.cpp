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
    add_user({.id = "usr_boss", .employee_id = "BOSS", .super_admin = true, .role_id = "cashier", .pin = "1111"});
    add_user({.id = "usr_adm", .employee_id = "ADM", .role_id = "Store-ADMIN", .pin = "2222"});
    add_user({.id = "usr_cash", .employee_id = "CASH", .role_id = "cashier", .pin = "3333"});
    add_user({.id = "usr_old", .employee_id = "OLD", .active = false, .role_id = "admin", .pin = "4444"});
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
      {"ADM", "2222", {{"authorized", true}, {"userId", "usr_adm"}}},    // "admin" in the role id, any case
      {"CASH", "3333", refused()},                                       // right PIN, not an admin
      {"ADM", "9999", refused()},
      {"ADM", "2222 ", refused()},  // no trimming, as at sign-in
      {"OLD", "4444", refused()},   // inactive
      {"NOBODY", "1111", refused()},
  };
  for (const auto& c : cases) {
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
     "after_state": "{\"adminUserId\":\"usr_adm\",\"employeeId\":\"ADM\"}"}])"));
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

TEST_F(AdminPin, WrongPinsCountWithSignInsAndLockTheIdOut) {
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(call("login", {{"employeeId", "ADM"}, {"pin", "0000"}}).value()["message"], "Invalid PIN");
  }
  EXPECT_EQ(verify("ADM", "0000").value(), refused());
  EXPECT_EQ(verify("ADM", "0000").value(), refused());  // the fifth wrong PIN for ADM

  const std::string locked = "Too many wrong PINs. Try again in 5 minutes.";
  const auto runs = auth::bcrypt_runs();
  EXPECT_EQ(verify("ADM", "2222").value(), refused(locked));
  EXPECT_EQ(call("login", {{"employeeId", "ADM"}, {"pin", "2222"}}).value()["message"], locked);
  EXPECT_EQ(auth::bcrypt_runs(), runs);

  time.advance(5min);
  EXPECT_EQ(verify("ADM", "2222").value(), (Json{{"authorized", true}, {"userId", "usr_adm"}}));
  EXPECT_EQ(app->sign_in_limiter->size(), 0u);  // a right PIN forgets the count, as a sign-in does
}

}  // namespace
