/*
 * Gives tests users and sessions without going through the commands under test: AuthTest writes
 * rows and tokens straight into the application's database and session store. PIN hashes are
 * shared between tests, and a clock moved by hand drives the sign-in limiter.
 */
#pragma once

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "auth/pin_hash.hpp"
#include "auth/sign_in_limiter.hpp"
#include "db/bind.hpp"
#include "db_support.hpp"

namespace orv::test {

// bcrypt at cost 12 takes a fifth of a second: hash each test PIN once per run.
inline const std::string& hash_of(const std::string& pin) {
  // One map serves the whole test program, as the function is inline. Map nodes stay where they
  // are when others are added, so a returned reference remains valid.
  static std::map<std::string, std::string> cache;
  auto it = cache.find(pin);
  if (it == cache.end()) it = cache.emplace(pin, auth::hash_pin(pin)).first;
  return it->second;
}

// A clock for the sign-in limiter that moves only when told to.
class FakeClock {
 public:
  auth::SignInLimiter::Clock clock() const {
    // The lambda holds its own share of the counter, so it sees later advances and may outlive the
    // FakeClock. The 1000 hours keep the time well away from the clock's zero point.
    return [now = now_] { return std::chrono::steady_clock::time_point{} + std::chrono::hours(1000) + now->load(); };
  }
  void advance(std::chrono::milliseconds by) { *now_ = now_->load() + by; }

 private:
  std::shared_ptr<std::atomic<std::chrono::milliseconds>> now_ =
      std::make_shared<std::atomic<std::chrono::milliseconds>>(std::chrono::milliseconds(0));
};

struct UserRow {
  std::string id;
  std::string employee_id;
  std::string name = "Staff";
  bool super_admin = false;
  bool active = true;
  std::optional<std::string> role_id = "cashier";
  // In plain text here; add_user stores its hash.
  std::string pin = "1234";
};

class AuthTest : public AppTest {
 protected:
  void add_user(const UserRow& u) {
    app->db.with([&](db::Connection& c) {
      db::execute(c,
                  "INSERT INTO users (id, employee_id, name, pin_hash, role_id, is_super_admin, is_active, created_at) "
                  "VALUES (?, ?, ?, ?, ?, ?, ?, '2026-01-01T10:00:00')",
                  {u.id, u.employee_id, u.name, hash_of(u.pin), db::text_or_null(u.role_id),
                   std::int64_t{u.super_admin}, std::int64_t{u.active}});
    });
  }

  // A session for `user_id` without the cost of a PIN check.
  std::string session_for(const std::string& user_id) {
    // The counter keeps tokens of one user apart: two calls for usr_c in a new test give
    // tok-usr_c-1 and tok-usr_c-2.
    const std::string token = "tok-" + user_id + "-" + std::to_string(++sessions_made_);
    app->sessions.insert(token, user_id);
    return token;
  }

  ipc::Json query(const std::string& sql, const std::vector<std::string>& params = {}) {
    return app->db.with([&](db::Connection& c) { return rows(c, sql, params); });
  }

  ipc::Json value(const std::string& sql, const std::vector<std::string>& params = {}) {
    return app->db.with([&](db::Connection& c) { return scalar(c, sql, params); });
  }

 private:
  int sessions_made_ = 0;
};

}  // namespace orv::test
