#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "auth/messages.hpp"
#include "auth/sign_in_limiter.hpp"
#include "auth_support.hpp"

using namespace std::chrono_literals;
using orv::auth::SignInLimiter;
using orv::auth::SignInRules;
using orv::test::FakeClock;

namespace {

class Limiter : public ::testing::Test {
 protected:
  FakeClock time;
  std::unique_ptr<SignInLimiter> limiter = std::make_unique<SignInLimiter>(time.clock());

  void use(SignInRules rules) { limiter = std::make_unique<SignInLimiter>(time.clock(), rules); }

  // `n` attempts that are all let through (and so counted as wrong until told otherwise).
  void wrong(const std::string& id, int n) {
    for (int i = 0; i < n; ++i) ASSERT_EQ(limiter->begin_attempt(id), std::nullopt) << id << " attempt " << i + 1;
  }
  std::optional<std::chrono::milliseconds> attempt(const std::string& id) { return limiter->begin_attempt(id); }
};

TEST_F(Limiter, FiveWrongPinsLockTheIdForFiveMinutes) {
  wrong("ASHA", 5);
  EXPECT_EQ(attempt("ASHA"), std::chrono::milliseconds(5min));
  EXPECT_EQ(attempt("asha"), std::nullopt);  // another ID, as typed
  time.advance(4min + 1s);
  EXPECT_EQ(attempt("ASHA"), std::chrono::milliseconds(59s));
  time.advance(59s);
  EXPECT_EQ(attempt("ASHA"), std::nullopt);  // over: a new count starts
}

TEST_F(Limiter, EachLockOutInARowLastsTwiceAsLongUpToAnHour) {
  const std::chrono::minutes expected[] = {5min, 10min, 20min, 40min, 60min, 60min, 60min};
  for (const auto minutes : expected) {
    wrong("RAVI", 5);
    ASSERT_EQ(attempt("RAVI"), std::chrono::milliseconds(minutes));
    time.advance(minutes);
  }
  for (int n = 1; n <= 40; ++n) EXPECT_LE(limiter->lock_length(n), 1h) << n;  // no overflow far out
  EXPECT_EQ(limiter->lock_length(1), 5min);
  EXPECT_EQ(limiter->lock_length(4), 40min);
  EXPECT_EQ(limiter->lock_length(1000), 1h);
}

TEST_F(Limiter, ARightPinAfterTheLockOutResetsCountAndLength) {
  wrong("ASHA", 5);
  time.advance(5min);
  wrong("ASHA", 1);
  limiter->succeeded("ASHA");
  EXPECT_EQ(limiter->size(), 0u);
  wrong("ASHA", 4);  // a fresh count of five
  limiter->succeeded("ASHA");
  wrong("ASHA", 5);
  EXPECT_EQ(attempt("ASHA"), std::chrono::milliseconds(5min));  // not ten: the run of lock-outs was forgotten
}

TEST_F(Limiter, TheFifthAttemptStillRunsAndARightPinThereEndsTheLockOut) {
  wrong("ASHA", 4);
  ASSERT_EQ(attempt("ASHA"), std::nullopt);     // the fifth: it runs, and the lock-out starts with it
  EXPECT_EQ(attempt("ASHA"), std::chrono::milliseconds(5min));  // a sixth beside it is refused
  limiter->succeeded("ASHA");                   // the fifth was right
  EXPECT_EQ(attempt("ASHA"), std::nullopt);
}

TEST_F(Limiter, AttemptsSideBySideCannotPassTheLimit) {
  std::atomic<int> let_through{0}, refused{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 25; ++i) (limiter->begin_attempt("ASHA") ? refused : let_through)++;
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(let_through, 5);
  EXPECT_EQ(refused, 8 * 25 - 5);
}

TEST_F(Limiter, QuietIdsAreForgotten) {
  wrong("ASHA", 4);
  time.advance(59min);
  wrong("ASHA", 1);  // within the hour after the last attempt: the fifth
  EXPECT_TRUE(attempt("ASHA").has_value());

  wrong("RAVI", 4);
  time.advance(1h);  // an hour after the last attempt
  wrong("RAVI", 4);
  EXPECT_EQ(attempt("RAVI"), std::nullopt);

  // The run of lock-outs is kept for an hour after one ends, then forgotten.
  wrong("MEERA", 5);
  time.advance(5min + 59min);
  wrong("MEERA", 5);
  EXPECT_EQ(attempt("MEERA"), std::chrono::milliseconds(10min));
  time.advance(10min + 1h);
  wrong("MEERA", 5);
  EXPECT_EQ(attempt("MEERA"), std::chrono::milliseconds(5min));
}

TEST_F(Limiter, TheTableIsCappedAndKeepsLockOutsLongest) {
  use({.max_ids = 50});
  wrong("TARGET", 5);  // locked out for five minutes
  for (int i = 0; i < 500; ++i) wrong("junk" + std::to_string(i), 1);
  EXPECT_LE(limiter->size(), 50u);
  // Full of IDs that are not locked out, the table drops those first: the lock-out holds.
  EXPECT_TRUE(attempt("TARGET").has_value());

  // A pruning pass (one every 256 attempts) forgets every ID whose lock-out and hour have passed.
  time.advance(2h);
  for (int i = 0; i < 256; ++i) (void)attempt("AGAIN");
  EXPECT_EQ(limiter->size(), 1u);
}

TEST_F(Limiter, FullOfLockOutsTheOneEndingFirstGoes) {
  use({.max_ids = 2});
  wrong("A", 5);  // locked until 5 min
  time.advance(1min);
  wrong("B", 5);  // locked until 6 min
  wrong("C", 1);
  EXPECT_EQ(limiter->size(), 2u);
  EXPECT_EQ(attempt("A"), std::nullopt);  // forgotten (and C, not locked out, makes room for it now)
  EXPECT_EQ(limiter->size(), 2u);
  EXPECT_EQ(attempt("B"), std::chrono::milliseconds(5min));
}

TEST_F(Limiter, LongIdsTakeAFixedSizeKey) {
  const std::string a(1 << 20, 'a'), b(1 << 20, 'b');
  wrong(a, 5);
  EXPECT_TRUE(attempt(a).has_value());
  EXPECT_EQ(attempt(b), std::nullopt);
  EXPECT_EQ(attempt(std::string(64, 'a')), std::nullopt);
}

TEST(LockedOutText, MinutesRoundedUpAtLeastOne) {
  using orv::auth::msg::locked_out;
  EXPECT_EQ(locked_out(5), "Too many wrong PINs. Try again in 5 minutes.");
  EXPECT_EQ(locked_out(60), "Too many wrong PINs. Try again in 60 minutes.");
  EXPECT_EQ(locked_out(0), "Too many wrong PINs. Try again in 1 minute.");
}

}  // namespace
