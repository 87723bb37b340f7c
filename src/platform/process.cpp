/*
 * Runs a program to its end while collecting its output through a pipe, and finds the running
 * program's own file. The order in run() matters: spawn, close the parent's write end, read to the
 * end, then wait. With the write end left open the read would never finish, and waiting before
 * reading could hang on a child blocked by a full pipe.
 */
#include "platform/process.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

extern char** environ;

namespace orv::platform {
namespace {

constexpr std::size_t kMaxOutput = 64 * 1024;

// Ties the destroy call to the scope, so each early return in run() releases the actions. Copying
// is disabled because two owners would destroy the same structure.
class FileActions {
 public:
  FileActions() { ::posix_spawn_file_actions_init(&actions_); }
  ~FileActions() { ::posix_spawn_file_actions_destroy(&actions_); }
  FileActions(const FileActions&) = delete;
  FileActions& operator=(const FileActions&) = delete;
  posix_spawn_file_actions_t* get() { return &actions_; }

 private:
  posix_spawn_file_actions_t actions_;
};

}  // namespace

ProcessOutcome SystemProcessRunner::run(const std::vector<std::string>& argv) {
  ProcessOutcome outcome;
  if (argv.empty()) {
    outcome.error = std::strerror(EINVAL);
    return outcome;
  }
  int pipe_fds[2];
  // O_CLOEXEC keeps the original pipe ends out of the started program; the copies dup2 makes at 1
  // and 2 do not carry the flag and stay open there.
  if (::pipe2(pipe_fds, O_CLOEXEC) != 0) {
    outcome.error = std::strerror(errno);
    return outcome;
  }
  FileActions actions;
  ::posix_spawn_file_actions_addopen(actions.get(), 0, "/dev/null", O_RDONLY, 0);
  ::posix_spawn_file_actions_adddup2(actions.get(), pipe_fds[1], 1);
  ::posix_spawn_file_actions_adddup2(actions.get(), pipe_fds[1], 2);

  std::vector<char*> args;
  // The spawn call wants non-const pointers but does not change the strings; they remain owned by
  // argv, which outlives the call.
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  pid_t pid = 0;
  const int rc = ::posix_spawnp(&pid, args[0], actions.get(), nullptr, args.data(), environ);
  ::close(pipe_fds[1]);
  if (rc != 0) {
    ::close(pipe_fds[0]);
    // posix_spawnp returns its error number, so the text comes from rc and not from errno.
    outcome.error = std::strerror(rc);
    return outcome;
  }
  outcome.started = true;

  std::array<char, 4096> chunk;
  for (;;) {
    const ssize_t n = ::read(pipe_fds[0], chunk.data(), chunk.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    // Once 64 KiB are kept, room is 0 and nothing more is stored, but reading goes on so that the
    // child does not block on a full pipe.
    const std::size_t room = kMaxOutput - outcome.output.size();
    outcome.output.append(chunk.data(), std::min(room, static_cast<std::size_t>(n)));
  }
  ::close(pipe_fds[0]);

  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) {
      outcome.exit_code = -1;
      return outcome;
    }
  }
  // A normal end gives the program's own code; a kill by signal 9 gives 128 + 9 = 137.
  if (WIFEXITED(status)) outcome.exit_code = WEXITSTATUS(status);
  else if (WIFSIGNALED(status)) outcome.exit_code = 128 + WTERMSIG(status);
  return outcome;
}

std::filesystem::path running_program() {
  std::error_code ec;
  std::string path = std::filesystem::read_symlink("/proc/self/exe", ec).string();
  if (ec) return {};
  // A program file replaced while it runs (a new build, an update) is named "<path> (deleted)";
  // the file now at <path> is the one to start.
  static constexpr std::string_view kGone = " (deleted)";
  // "/opt/app (deleted)" becomes "/opt/app"; a path no longer than the suffix is left alone.
  if (path.size() > kGone.size() && path.compare(path.size() - kGone.size(), kGone.size(), kGone) == 0) {
    path.resize(path.size() - kGone.size());
  }
  return path;
}

}  // namespace orv::platform
