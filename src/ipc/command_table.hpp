#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ipc/args.hpp"
#include "ipc/context.hpp"
#include "ipc/result.hpp"

namespace orv::ipc {

using Handler = std::function<Result(CommandContext&, const Args&)>;

// Ui: one at a time, in arrival order, on the command thread. Async: on the worker pool.
// Device: waits on something outside the program that may never answer (a printer, a serial
// port, the rate sheet's server, a removable drive, the firewall prompt, the fingerprint
// reader): on a pool of its own, so such waits never hold up the other commands.
enum class RunsOn { Ui, Async, Device };

// Session: the caller must be signed in. A command that declares a `token` argument checks it
// itself (with its own refusal text); for any other the dispatcher checks the `token` it is sent.
// Open: only what the sign-in screen needs before anyone is signed in.
enum class Access { Session, Open };

struct Command {
  std::string name;
  std::vector<ArgSpec> args;
  Handler handler;
  RunsOn runs_on = RunsOn::Ui;
  Access access = Access::Session;

  bool declares_token() const;
};

class CommandTable {
 public:
  // Throws std::logic_error on a name registered twice: a programming fault.
  void add(Command command);
  const Command* find(const std::string& name) const;
  std::vector<std::string> names() const;

 private:
  std::map<std::string, Command, std::less<>> commands_;
};

std::string unknown_command_text(const std::string& name);

// The answer to a call that needs a session and brought no valid token.
inline constexpr const char* kSessionRequired = "UNAUTHORIZED_IPC_CALL: Invalid or expired session token.";

// Every command of the application, registered by the feature that owns it.
CommandTable build_command_table();

}  // namespace orv::ipc
