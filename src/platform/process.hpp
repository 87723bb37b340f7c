#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace orv::platform {

struct ProcessOutcome {
  bool started = false;
  int exit_code = -1;   // 128 + signal number when the program was killed
  std::string output;   // standard output and error together, cut at 64 KiB
  std::string error;    // the system's text when the program could not be started
};

// Runs programs for the features that need one. Arguments go to the program as they are,
// never through a shell.
class ProcessRunner {
 public:
  virtual ~ProcessRunner() = default;
  // argv[0] is looked up in PATH; waits until the program ends.
  virtual ProcessOutcome run(const std::vector<std::string>& argv) = 0;
};

// The running program's own file, as an absolute path (empty when the system does not say).
std::filesystem::path running_program();

class SystemProcessRunner final : public ProcessRunner {
 public:
  ProcessOutcome run(const std::vector<std::string>& argv) override;
};

}  // namespace orv::platform
