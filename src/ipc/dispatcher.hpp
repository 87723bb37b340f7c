#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ipc/command_table.hpp"

namespace orv::ipc {

// A queue of jobs run in order on worker threads: one thread gives strict arrival order.
class WorkQueue {
 public:
  explicit WorkQueue(std::size_t threads);
  ~WorkQueue();
  WorkQueue(const WorkQueue&) = delete;
  WorkQueue& operator=(const WorkQueue&) = delete;

  void post(std::function<void()> job);

 private:
  void run();

  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::function<void()>> jobs_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

// Routes a call to its command: unknown names and bad arguments are answered before any
// handler runs; Ui commands go to the single command thread, Async ones to the pool, Device
// ones to the device pool (a job beyond its threads waits for one of them).
// No exception leaves a call: every failure becomes an error text.
class Dispatcher {
 public:
  using Done = std::function<void(Result)>;

  Dispatcher(CommandTable table, app::AppContext& app, std::size_t pool_threads = 4, std::size_t device_threads = 4);

  // `done` runs exactly once, on a worker thread, or at once for a call refused up front.
  void dispatch(const std::string& name, Json args, std::string window, Done done);

  // Blocks until the call is answered; for callers with nothing else to do (tests, tools).
  Result call(const std::string& name, Json args, std::string window = "main");

 private:
  Result run(const Command& command, Json args, std::string window);

  CommandTable table_;
  app::AppContext& app_;
  // Declared last: destroyed first, so their threads stop before the table goes away.
  std::unique_ptr<WorkQueue> ui_;
  std::unique_ptr<WorkQueue> pool_;
  std::unique_ptr<WorkQueue> devices_;
};

}  // namespace orv::ipc
