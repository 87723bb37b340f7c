#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace orv::seed {

// orvenil seed --data-dir DIR [--scale tiny|small|five-year] [--seed N] [--until YYYY-MM-DD] [--pin PIN]
struct SeedArgs {
  std::string data_dir;
  std::string scale = "five-year";
  std::uint64_t seed = 1;
  std::optional<std::string> until;
  std::optional<std::string> pin;
  bool help = false;
};

std::variant<SeedArgs, std::string> parse_seed_args(const std::vector<std::string>& args);

// Runs the sub-command: 0 when the shop was made, 1 when refused or failed, 2 for bad arguments.
int run_seed_command(const std::vector<std::string>& args);

extern const char* const kSeedUsage;

}  // namespace orv::seed
