/*
 * Hands small command tables to a real dispatcher and checks what comes back: refused arguments,
 * caught exceptions, session checks and which commands may hold up others. `call` waits for its
 * answer, while `dispatch` returns at once and answers through a callback, so the threading tests
 * use promises to hold handlers back and to wait for results. Handlers capture test locals by
 * reference; these are declared before the dispatcher and so outlive it.
 */
#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "core/error.hpp"
#include "support.hpp"

using namespace orv;
using namespace orv::ipc;
using namespace std::chrono_literals;

namespace {

// Test commands that need no session, so each test looks at one thing.
Command open_to_all(Command c) {
  // Without this the command keeps its default access, and a call without a live session is
  // refused before the handler runs.
  c.access = Access::Open;
  return c;
}

// Dispatch through a table built for the test, on a real application context.
class DispatcherTest : public ::testing::Test {
 protected:
  // Declared before `app`, because members are destroyed in reverse order: the application context
  // must be gone before its directory is.
  test::TempDir dir;
  std::unique_ptr<app::AppContext> app = app::initialize(dir.path());

  // The dispatcher works on the fixture's `app`, so it must not outlive the fixture. Tests keep it
  // in a local, which is destroyed first.
  std::unique_ptr<Dispatcher> make(CommandTable table) { return std::make_unique<Dispatcher>(std::move(table), *app); }
};

TEST_F(DispatcherTest, UnknownCommandIsRefusedByName) {
  auto d = make(CommandTable{});
  auto r = d->call("no_such_command", Json::object());
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), "command no_such_command not found");
}

TEST_F(DispatcherTest, ArgumentsAreCheckedBeforeTheHandlerRuns) {
  std::atomic<int> runs = 0;
  CommandTable table;
  table.add(open_to_all({"db_query",
             {required("token", ArgKind::String), required("query", ArgKind::String),
              required("paramsList", ArgKind::Array)},
             [&](CommandContext&, const Args&) -> Result {
               // Counts the runs, so a refusal can be told from a handler that ran and then
               // failed.
               ++runs;
               return nullptr;
             }}));
  auto d = make(std::move(table));

  auto r = d->call("db_query", Json{{"token", "t"}, {"query", "SELECT 1"}});
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), "command db_query missing required key paramsList");

  // An array has no names to look up, so it gets an error about its shape and not about a missing
  // key.
  r = d->call("db_query", Json::array({1, 2}));
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), "invalid args for command `db_query`: expected an object of named arguments");
  EXPECT_EQ(runs, 0);

  // Extra keys are ignored; a missing argument object counts as empty.
  EXPECT_TRUE(d->call("db_query", Json{{"token", "t"}, {"query", "q"}, {"paramsList", Json::array()}, {"zzz", 1}}).ok());
  EXPECT_EQ(runs, 1);
  // All three keys are missing here; the error names the first one declared.
  EXPECT_EQ(d->call("db_query", nullptr).error(), "command db_query missing required key token");
}

TEST_F(DispatcherTest, NoExceptionLeavesACall) {
  CommandTable table;
  // A CommandError is meant for the caller and its text arrives unchanged. Other exceptions get
  // "internal error in" and the command's name in front.
  table.add(open_to_all({"refuses", {}, [](CommandContext&, const Args&) -> Result { throw CommandError("VALIDATION_ERROR: no"); }}));
  table.add(open_to_all({"breaks", {}, [](CommandContext&, const Args&) -> Result { throw std::runtime_error("boom"); }}));
  // An int is not a std::exception and has no text to pass on, so the answer carries just the
  // command's name.
  table.add(open_to_all({"throws_int", {}, [](CommandContext&, const Args&) -> Result { throw 7; }}));
  // Reading an argument the command never declared ends in the same message as a required key that
  // was not sent.
  table.add(open_to_all({"misreads", {}, [](CommandContext&, const Args& a) -> Result { return a.str("undeclared"); }}));
  auto d = make(std::move(table));

  EXPECT_EQ(d->call("refuses", {}).error(), "VALIDATION_ERROR: no");
  EXPECT_EQ(d->call("breaks", {}).error(), "internal error in breaks: boom");
  EXPECT_EQ(d->call("throws_int", {}).error(), "internal error in throws_int");
  EXPECT_EQ(d->call("misreads", {}).error(), "command misreads missing required key undeclared");
  // The command thread survived all of that.
  EXPECT_EQ(d->call("refuses", {}).error(), "VALIDATION_ERROR: no");
}

TEST_F(DispatcherTest, UiCommandsRunOneAtATimeInArrivalOrder) {
  std::mutex m;
  std::vector<int> order;
  std::atomic<int> inside = 0, most_inside = 0;
  CommandTable table;
  table.add(open_to_all({"step", {required("n", ArgKind::Integer)}, [&](CommandContext&, const Args& a) -> Result {
               // `inside` goes up on entry and down on exit, so two overlapping handlers would
               // push `most_inside` to 2. The short sleep makes such an overlap likely to be seen.
               const int now = ++inside;
               most_inside = std::max(most_inside.load(), now);
               std::this_thread::sleep_for(1ms);
               {
                 std::lock_guard lock(m);
                 order.push_back(static_cast<int>(a.integer("n")));
               }
               --inside;
               return nullptr;
             }}));
  auto d = make(std::move(table));

  constexpr int kCalls = 40;
  std::vector<std::promise<void>> done(kCalls);
  for (int i = 0; i < kCalls; ++i) {
    // `i` is captured by value because the callback may run after the loop has moved on; `done` is
    // sized beforehand, so its elements stay in place.
    d->dispatch("step", Json{{"n", i}}, "main", [&done, i](Result) { done[i].set_value(); });
  }
  // Once all answers are in, no handler is still writing to `order`, which is read below without
  // the lock.
  for (auto& p : done) p.get_future().wait();

  EXPECT_EQ(most_inside, 1);
  std::vector<int> expected(kCalls);
  for (int i = 0; i < kCalls; ++i) expected[i] = i;
  EXPECT_EQ(order, expected);
}

TEST_F(DispatcherTest, AsyncCommandsDoNotWaitForABusyCommandThread) {
  std::promise<void> release;
  // A shared future can be copied into the handler, which a plain std::future cannot.
  auto released = release.get_future().share();
  CommandTable table;
  table.add(open_to_all({"long_sync", {}, [released](CommandContext&, const Args&) -> Result {
               released.wait();
               return "sync done";
             }}));
  // Differs from the other two commands in RunsOn::Async alone; they keep the default and share
  // the command thread.
  table.add(open_to_all({"print_job", {}, [](CommandContext&, const Args&) -> Result { return "printed"; }, RunsOn::Async}));
  table.add(open_to_all({"quick_sync", {}, [](CommandContext&, const Args&) -> Result { return "quick"; }}));
  auto d = make(std::move(table));

  std::promise<Result> sync_answer, quick_answer;
  d->dispatch("long_sync", {}, "main", [&](Result r) { sync_answer.set_value(std::move(r)); });
  d->dispatch("quick_sync", {}, "main", [&](Result r) { quick_answer.set_value(std::move(r)); });
  auto quick = quick_answer.get_future();

  // The print job is answered while the command thread is still held...
  EXPECT_EQ(d->call("print_job", {}).value(), "printed");
  // ...and the later synchronous command waits its turn behind the long one.
  EXPECT_EQ(quick.wait_for(50ms), std::future_status::timeout);
  // The timeout above had to be checked before this, since both waiting commands can finish from
  // here on. A failed EXPECT does not end the test, so the release is still reached.
  release.set_value();
  EXPECT_EQ(sync_answer.get_future().get().value(), "sync done");
  EXPECT_EQ(quick.get().value(), "quick");
}

TEST_F(DispatcherTest, PrintersThatNeverAnswerHoldUpNoOtherCommand) {
  std::promise<void> release;
  auto released = release.get_future().share();
  std::atomic<int> printing = 0;
  CommandTable table;
  // The counter goes up before the wait, so it shows how many prints have taken a thread, not how
  // many have finished.
  table.add(open_to_all({"print_job", {}, [&, released](CommandContext&, const Args&) -> Result {
               ++printing;
               released.wait();
               return "printed";
             }, RunsOn::Device}));
  table.add(open_to_all({"server_status", {}, [](CommandContext&, const Args&) -> Result { return "up"; }, RunsOn::Async}));
  table.add(open_to_all({"quick_sync", {}, [](CommandContext&, const Args&) -> Result { return "quick"; }}));
  auto d = make(std::move(table));
  // Let the printers go however the test ends, or the dispatcher would wait for them forever.
  struct Release {
    // Declared after the dispatcher and therefore destroyed before it, which frees the handlers
    // before the dispatcher's destructor waits for them.
    std::promise<void>& p;
    ~Release() {
      try {
        // On a normal run the test has already set this promise, and setting it twice throws. The
        // exception must be caught here, because one leaving a destructor ends the program.
        p.set_value();
      } catch (const std::future_error&) {
      }
    }
  } guard{release};

  constexpr int kHung = 5;  // one more than the device threads
  std::vector<std::promise<Result>> prints(kHung);
  for (auto& p : prints) d->dispatch("print_job", {}, "main", [&p](Result r) { p.set_value(std::move(r)); });
  while (printing < 4) std::this_thread::sleep_for(1ms);

  // Four prints hang on their printers; the status and the counter's commands still answer.
  for (const char* other : {"server_status", "quick_sync"}) {
    // Shared with the callback, because a failed ASSERT leaves the test while the answer may still
    // be on its way; the promise must live until then.
    auto answer = std::make_shared<std::promise<Result>>();
    auto answered = answer->get_future();
    d->dispatch(other, {}, "main", [answer](Result r) { answer->set_value(std::move(r)); });
    ASSERT_EQ(answered.wait_for(5s), std::future_status::ready) << other << " waited behind the printers";
    EXPECT_TRUE(answered.get().ok()) << other;
  }
  // The fifth print waits for a device thread rather than taking one from the others.
  std::this_thread::sleep_for(20ms);
  // The pause gives the fifth print time to start if it could, so a count still at 4 means it is
  // queued.
  EXPECT_EQ(printing, 4);

  release.set_value();
  for (auto& p : prints) EXPECT_EQ(p.get_future().get().value(), "printed");
  // The fifth print ran once a thread came free: it was delayed, not dropped.
  EXPECT_EQ(printing, kHung);
}

TEST_F(DispatcherTest, AnswerCarriesTheCallingWindow) {
  CommandTable table;
  table.add(open_to_all({"who", {}, [](CommandContext& ctx, const Args&) -> Result { return ctx.window; }}));
  auto d = make(std::move(table));
  // The third argument is the window's label, which the handler reads back from its context.
  EXPECT_EQ(d->call("who", {}, "splashscreen").value(), "splashscreen");
}

TEST(Envelope, BothShapes) {
  EXPECT_EQ(Result(Json{{"a", 1}}).envelope(), (Json{{"ok", true}, {"value", {{"a", 1}}}}));
  // A null result still carries the "value" key, so success with nothing to return keeps the same
  // shape.
  EXPECT_EQ(Result(nullptr).envelope(), (Json{{"ok", true}, {"value", nullptr}}));
  EXPECT_EQ(Result::fail("Unauthorized").envelope(), (Json{{"ok", false}, {"error", "Unauthorized"}}));
}

}  // namespace

namespace {

TEST_F(DispatcherTest, CommandsThatNeedASessionAreRefusedWithoutOne) {
  std::atomic<int> runs = 0;
  CommandTable table;
  // Added without `open_to_all`, so the default access applies, and it declares no token of its
  // own.
  table.add({"shop_work", {}, [&](CommandContext&, const Args&) -> Result {
               ++runs;
               return "done";
             }});
  // A command that reads its own token is left to check it with its own words.
  table.add({"own_check", {required("token", ArgKind::String)},
             [&](CommandContext&, const Args&) -> Result { return "checked by the command"; }});
  auto d = make(std::move(table));
  app->sessions.insert("tok-live", "usr_1");

  // Four ways to have no session: no token, an unknown one, one that is a number and one that is
  // null. All get the same message, so a wrong type is not reported separately.
  for (const Json& args : {Json::object(), Json{{"token", "tok-gone"}}, Json{{"token", 7}}, Json{{"token", nullptr}}}) {
    EXPECT_EQ(d->call("shop_work", args).error(), "UNAUTHORIZED_IPC_CALL: Invalid or expired session token.")
        << args.dump();
  }
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(d->call("shop_work", {{"token", "tok-live"}}).value(), "done");
  // The token has no session, yet the handler runs, because this command declares the token as its
  // own argument.
  EXPECT_EQ(d->call("own_check", {{"token", "tok-gone"}}).value(), "checked by the command");
}

// Wraps the value from the inside out, so nested(2) is [["leaf"]]. The loop moves the value at
// each step, so building a very deep one needs no recursion.
Json nested(int depth) {
  Json v = "leaf";
  for (int i = 0; i < depth; ++i) v = Json::array({std::move(v)});
  return v;
}

TEST_F(DispatcherTest, ArgumentsNestedTooDeepAreRefusedBeforeAnythingCopiesThem) {
  std::atomic<int> runs = 0;
  CommandTable table;
  table.add(open_to_all({"take", {required("value", ArgKind::Any)}, [&](CommandContext&, const Args& a) -> Result {
                           ++runs;
                           return a.json("value");  // copied and printed on the way back
                         }}));
  auto d = make(std::move(table));

  // The argument object is one level: 63 more inside it is the deepest accepted.
  EXPECT_TRUE(d->call("take", {{"value", nested(63)}}).ok());
  // 64 levels and the argument object make 65, one more than the 64 accepted above.
  EXPECT_EQ(d->call("take", {{"value", nested(64)}}).error(), "invalid args for command `take`: nesting too deep");
  // Deep enough to overflow the stack of anything that recurses over it.
  Json deep = nested(100'000);
  // Moved in because copying a value this deep would itself recurse through its levels.
  EXPECT_EQ(d->call("take", {{"value", std::move(deep)}}).error(), "invalid args for command `take`: nesting too deep");
  // The one run is the accepted call with 63 levels; neither refusal reached the handler.
  EXPECT_EQ(runs, 1);
}

}  // namespace
