#include <gtest/gtest.h>

#include "auth/session_store.hpp"
#include "core/guarded.hpp"
#include "support.hpp"

using namespace orv;

namespace {

std::string error_of(const std::function<void()>& f) {
  try {
    f();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "(no error)";
}

TEST(Guarded, CommandErrorsLeaveTheLockUsable) {
  Guarded<int> g(1);
  EXPECT_EQ(error_of([&] { g.with([](int&) -> int { throw CommandError("VALIDATION_ERROR: x"); }); }),
            "VALIDATION_ERROR: x");
  EXPECT_FALSE(g.poisoned());
  EXPECT_EQ(g.with([](int& v) { return ++v; }), 2);
}

TEST(Guarded, AnUnexpectedFailurePoisonsEveryLaterTaker) {
  Guarded<int> g(1);
  EXPECT_EQ(error_of([&] { g.with([](int& v) { v = 99; throw std::runtime_error("half done"); }); }), "half done");
  EXPECT_TRUE(g.poisoned());
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(error_of([&] { g.with([](int& v) { return v; }); }), "poisoned lock: another task failed inside");
  }
}

class PoisonedSessions : public test::AppTest {};

TEST_F(PoisonedSessions, CommandsAnswerThePoisonText) {
  EXPECT_THROW(app->sessions.with([](auto&) -> int { throw std::bad_alloc(); }), std::bad_alloc);
  auto r = call("save_binary_file", {{"token", "t"}, {"path", (dir.path() / "x").string()}, {"dataBase64", "QQ=="}});
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), "poisoned lock: another task failed inside");
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "x"));
}

TEST(SessionStore, TokensMapToUsersUntilRemoved) {
  auth::SessionStore store;
  store.insert("t1", "usr_a");
  store.insert("t2", "usr_a");  // many sessions per user
  EXPECT_EQ(store.user_for("t1"), "usr_a");
  EXPECT_TRUE(store.remove("t1"));
  EXPECT_FALSE(store.remove("t1"));
  EXPECT_EQ(store.user_for("t1"), std::nullopt);
  EXPECT_EQ(store.user_for("t2"), "usr_a");
}

}  // namespace
