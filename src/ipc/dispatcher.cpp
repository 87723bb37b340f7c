/*
 * Takes a call from its name and JSON arguments to a Result. The call is packed into a job for the
 * queue its command asks for; a worker there checks the arguments and the session, runs the
 * handler and passes the outcome to the callback. Jobs point back into the dispatcher and its
 * table, so both must stay in place until the queues have stopped.
 */
#include "ipc/dispatcher.hpp"

#include <future>

#include "app/app_context.hpp"
#include "core/error.hpp"
#include "core/json_bounds.hpp"

namespace orv::ipc {

WorkQueue::WorkQueue(std::size_t threads) {
  for (std::size_t i = 0; i < threads; ++i) threads_.emplace_back([this] { run(); });
}

// Stops only after the backlog is done: a worker leaves once the queue is empty, so jobs still
// waiting are run before join returns.
WorkQueue::~WorkQueue() {
  {
    // Set under the lock, or a worker that has just tested the condition but is not yet asleep
    // could miss the notification and never wake.
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  ready_.notify_all();
  for (auto& t : threads_) t.join();
}

void WorkQueue::post(std::function<void()> job) {
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
  }
  ready_.notify_one();
}

void WorkQueue::run() {
  for (;;) {
    std::function<void()> job;
    {
      std::unique_lock lock(mutex_);
      ready_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      if (jobs_.empty()) return;  // stopping, and nothing left to answer
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    // Run with the lock released, so other workers can take jobs meanwhile and a job may itself
    // post.
    job();
  }
}

Dispatcher::Dispatcher(CommandTable table, app::AppContext& app, std::size_t pool_threads,
                       std::size_t device_threads)
    : table_(std::move(table)),
      app_(app),
      ui_(std::make_unique<WorkQueue>(1)),
      pool_(std::make_unique<WorkQueue>(pool_threads)),
      devices_(std::make_unique<WorkQueue>(device_threads)) {}

void Dispatcher::dispatch(const std::string& name, Json args, std::string window, Done done) {
  const Command* command = table_.find(name);
  if (!command) {
    done(Result::fail(unknown_command_text(name)));
    return;
  }
  // Only the command's address is captured; the arguments are moved in, and mutable lets the job
  // move them on to the handler.
  auto job = [this, command, args = std::move(args), window = std::move(window), done = std::move(done)]() mutable {
    Result result = run(*command, std::move(args), std::move(window));
    try {
      done(std::move(result));
    } catch (...) {
      // A transport that cannot deliver an answer must not take a worker thread down.
    }
  };
  switch (command->runs_on) {
    case RunsOn::Ui:
      ui_->post(std::move(job));
      break;
    case RunsOn::Async:
      pool_->post(std::move(job));
      break;
    case RunsOn::Device:
      devices_->post(std::move(job));
      break;
  }
}

// Must not be used from a Ui handler to reach another Ui command: the single thread would wait for
// a job queued behind the one it is running.
Result Dispatcher::call(const std::string& name, Json args, std::string window) {
  // Shared because std::function needs a callable it can copy, and a promise can only be moved.
  auto promise = std::make_shared<std::promise<Result>>();
  auto future = promise->get_future();
  dispatch(name, std::move(args), std::move(window), [promise](Result r) { promise->set_value(std::move(r)); });
  return future.get();
}

Result Dispatcher::run(const Command& command, Json args, std::string window) {
  // Null counts as a call without arguments, so a missing required key is reported by name.
  if (args.is_null()) args = Json::object();
  if (!args.is_object()) {
    return Result::fail("invalid args for command `" + command.name + "`: expected an object of named arguments");
  }
  // Before anything copies or prints them: both recurse as deep as the value nests.
  if (nested_deeper_than(args)) return Result::fail(nesting_too_deep_text(command.name));
  if (auto err = check_args(command.name, args, command.args)) return Result::fail(*err);
  try {
    // The argument check ignores undeclared keys, so presence and type of the token are tested
    // here, in that order, before get reads it as a string.
    if (command.access == Access::Session && !command.declares_token()) {
      const auto token = args.find("token");
      if (token == args.end() || !token->is_string() || !app_.sessions.user_for(token->get<std::string>())) {
        return Result::fail(kSessionRequired);
      }
    }
    CommandContext ctx{app_, std::move(window)};
    return command.handler(ctx, Args(command.name, std::move(args)));
  } catch (const CommandError& e) {
    // Texts thrown by the Args getters go out unchanged; other exceptions are marked as internal
    // errors with the command's name.
    return Result::fail(e.what());
  } catch (const std::exception& e) {
    return Result::fail(std::string("internal error in ") + command.name + ": " + e.what());
  } catch (...) {
    return Result::fail("internal error in " + command.name);
  }
}

}  // namespace orv::ipc
