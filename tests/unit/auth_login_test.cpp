#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <latch>
#include <map>
#include <mutex>

#include "auth/messages.hpp"
#include "auth/pin_hash.hpp"
#include "auth/sign_in.hpp"
#include "auth_support.hpp"

using namespace orv;
using namespace std::chrono_literals;
using ipc::Json;

namespace {

// Every bcrypt run below is real (cost 12, about a fifth of a second): each test runs a handful.
class SignIn : public test::AuthTest {
 protected:
  test::FakeClock time;

  void SetUp() override { app->sign_in_limiter = std::make_shared<auth::SignInLimiter>(time.clock()); }

  std::string login(const std::string& employee_id, const std::string& pin) {
    return call("login", {{"employeeId", employee_id}, {"pin", pin}}).value().at("message").get<std::string>();
  }
  // The answer's text and how many bcrypt runs it took.
  using Counted = std::pair<std::string, std::uint64_t>;
  Counted counted_login(const std::string& employee_id, const std::string& pin) {
    const auto before = auth::bcrypt_runs();
    auto message = login(employee_id, pin);
    return {message, auth::bcrypt_runs() - before};
  }
};

const std::string kLocked5 = "Too many wrong PINs. Try again in 5 minutes.";
// One refusal for an unknown ID, a wrong PIN and an inactive account with a wrong PIN.
const std::string kRefused = "Employee ID or PIN is not right.";

TEST_F(SignIn, FiveWrongPinsLockTheIdOutAndARightPinAfterwardsResets) {
  add_user({.id = "usr_a", .employee_id = "ASHA", .pin = "1234"});
  for (int i = 0; i < 5; ++i) EXPECT_EQ(counted_login("ASHA", "9999"), (Counted{kRefused, 1})) << i;

  // Locked out: even the right PIN is refused, and no hash is checked.
  EXPECT_EQ(counted_login("ASHA", "1234"), (Counted{kLocked5, 0}));
  const auto answer = call("login", {{"employeeId", "ASHA"}, {"pin", "1234"}}).value();
  EXPECT_EQ(answer, (Json{{"success", false}, {"user_id", nullptr}, {"name", nullptr}, {"role_id", nullptr},
                          {"is_super_admin", false}, {"token", nullptr}, {"message", kLocked5}}));
  time.advance(2min + 30s);
  EXPECT_EQ(login("ASHA", "1234"), "Too many wrong PINs. Try again in 3 minutes.");
  time.advance(2min + 29s);
  EXPECT_EQ(login("ASHA", "1234"), "Too many wrong PINs. Try again in 1 minute.");
  EXPECT_TRUE(value("SELECT last_login FROM users WHERE id = 'usr_a'").is_null());

  time.advance(1s);
  EXPECT_EQ(login("ASHA", "1234"), "Login successful");
  EXPECT_EQ(app->sign_in_limiter->size(), 0u);  // the count and the run of lock-outs are gone
  EXPECT_EQ(login("ASHA", "9999"), kRefused);
}

TEST_F(SignIn, UnknownIdsAreLockedOutTheSameWay) {
  for (int i = 0; i < 5; ++i) EXPECT_EQ(counted_login("GHOST", "1234"), (Counted{kRefused, 1}));
  EXPECT_EQ(counted_login("GHOST", "1234"), (Counted{kLocked5, 0}));
  time.advance(5min);
  EXPECT_EQ(login("GHOST", "1234"), kRefused);
}

TEST_F(SignIn, EveryRefusalChecksOneHashAndTakesAsLong) {
  add_user({.id = "usr_a", .employee_id = "ACTIVE"});
  add_user({.id = "usr_i", .employee_id = "GONE", .active = false});
  add_user({.id = "usr_n", .employee_id = "NOHASH"});
  add_user({.id = "usr_b", .employee_id = "BROKEN"});
  add_user({.id = "usr_2", .employee_id = "TWO"});
  app->db.with([](db::Connection& c) {
    db::execute(c, "UPDATE users SET pin_hash = '' WHERE id = 'usr_n'");
    db::execute(c, "UPDATE users SET pin_hash = 'not a hash' WHERE id = 'usr_b'");
    db::execute(c, "UPDATE users SET is_active = 2 WHERE id = 'usr_2'");  // only 1 means active
  });
  struct Case {
    std::string employee_id, pin, message;
  } cases[] = {
      {"NOBODY", "1234", kRefused},
      // Only the right PIN learns that the account is switched off.
      {"GONE", "1234", "Account is inactive"},
      {"GONE", "9999", kRefused},
      {"TWO", "1234", "Account is inactive"},
      {"NOHASH", "1234", kRefused},
      {"BROKEN", "1234", kRefused},
      {"ACTIVE", "9999", kRefused},
  };
  for (const auto& c : cases) {
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(counted_login(c.employee_id, c.pin), (Counted{c.message, 1})) << c.employee_id;
    // Loose on purpose: one bcrypt run at cost 12 takes about 200 ms here; a lookup alone, 1 ms.
    EXPECT_GE(std::chrono::steady_clock::now() - start, 50ms) << c.employee_id;
  }
}

TEST_F(SignIn, WrongPinsSideBySideCannotPassTheLimit) {
  add_user({.id = "usr_a", .employee_id = "ASHA"});
  const auto before = auth::bcrypt_runs();
  std::mutex mutex;
  std::map<std::string, int> answers;
  std::latch done(8);
  for (int i = 0; i < 8; ++i) {
    dispatcher.dispatch("login", {{"employeeId", "ASHA"}, {"pin", "9999"}}, "main", [&](ipc::Result r) {
      {
        std::lock_guard lock(mutex);
        ++answers[r.value().at("message").get<std::string>()];
      }
      done.count_down();
    });
  }
  done.wait();
  EXPECT_EQ(answers, (std::map<std::string, int>{{kRefused, 5}, {kLocked5, 3}}));
  EXPECT_EQ(auth::bcrypt_runs() - before, 5u);
}

TEST_F(SignIn, SetupStatusDoesNotWaitForLoginsBeingHashed) {
  // Eight wrong logins for different IDs, so that none is locked out: each checks a hash, four
  // at a time on the pool and two cores here, so the last answers 0.8 s after the first starts
  // at the very least. Were login on the command thread, setup_status would answer after all.
  constexpr int kLogins = 8;
  auto finished = std::make_shared<std::atomic<int>>(0);
  std::latch done(kLogins);
  for (int i = 0; i < kLogins; ++i) {
    dispatcher.dispatch("login", {{"employeeId", "GHOST" + std::to_string(i)}, {"pin", "1234"}}, "main",
                        [finished, &done](ipc::Result r) {
                          EXPECT_EQ(r.value().at("message"), kRefused);
                          ++*finished;
                          done.count_down();
                        });
  }
  const auto status = call("setup_status", Json::object());
  const int finished_then = finished->load();
  done.wait();
  EXPECT_EQ(status.value(), (Json{{"needsSetup", true}}));
  EXPECT_LT(finished_then, kLogins);
}

TEST_F(SignIn, ASignInFinishingForAUserDeactivatedMeanwhileOpensNoSession) {
  add_user({.id = "usr_a", .employee_id = "ASHA", .name = "Asha"});
  const auth::SignInUser checked{"usr_a", "Asha", "cashier", false, true};  // as read before the PIN check
  app->db.with([](db::Connection& c) {
    db::execute(c, "UPDATE users SET is_active = 0 WHERE id = 'usr_a'");
  });
  EXPECT_EQ(auth::finish_sign_in(*app, checked, "Login successful")["message"], "Account is inactive");
  app->db.with([](db::Connection& c) {
    db::execute(c, "UPDATE users SET is_active = 1, role_id = 'manager', is_super_admin = 1 WHERE id = 'usr_a'");
  });
  const auto answer = auth::finish_sign_in(*app, checked, "Login successful");
  EXPECT_EQ(answer["success"], true);
  EXPECT_EQ(answer["role_id"], "manager");  // as it is now
  EXPECT_EQ(answer["is_super_admin"], true);
  EXPECT_EQ(app->sessions.user_for(answer["token"].get<std::string>()).value_or("none"), "usr_a");
  EXPECT_EQ(app->sessions.with([](auto& map) { return map.size(); }), 1u);
}

}  // namespace
