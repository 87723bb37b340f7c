/*
 * Reads the options of the seed sub-command and makes the shop. run_seed_command stops at a parse
 * error or a help request; otherwise it creates the folder, locks it, opens the database and calls
 * seed_shop. Standard exceptions thrown along the way are caught there and become exit code 1.
 */
#include "seed/seed_command.hpp"

#include <chrono>
#include <iostream>

#include <fmt/format.h>

#include "app/startup.hpp"
#include "auth/rules.hpp"
#include "backup/data_folder_lock.hpp"
#include "core/local_time.hpp"
#include "core/random.hpp"
#include "seed/seeder.hpp"

namespace orv::seed {

const char* const kSeedUsage =
    "Usage: orvenil seed --data-dir DIR [--scale tiny|small|five-year] [--seed N] [--until YYYY-MM-DD] [--pin PIN]\n"
    "  Makes a made-up shop with years of history in an empty data folder, for trying the program\n"
    "  out and for measuring it. The same seed and last day give the same file.\n"
    "  --scale    tiny (a few rows of everything), small (about a hundredth of five-year) or\n"
    "             five-year (50,000 customers, 200,000 pieces, 1,000,000 bills); default five-year\n"
    "  --seed     any whole number (default 1)\n"
    "  --until    the last day of the history (default today)\n"
    "  --pin      the PIN of every seeded user, 4 to 8 digits (default: a random one, printed)\n";

std::variant<SeedArgs, std::string> parse_seed_args(const std::vector<std::string>& args) {
  SeedArgs out;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string flag = args[i];
    std::optional<std::string> value;
    // Splits "--seed=5" at the first "="; the form "--seed 5" leaves value unset here and is
    // completed below.
    if (const auto eq = flag.find('='); flag.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = flag.substr(eq + 1);
      flag = flag.substr(0, eq);
    }
    if ((flag == "--help" || flag == "-h") && !value) {
      out.help = true;
      continue;
    }
    if (flag != "--data-dir" && flag != "--scale" && flag != "--seed" && flag != "--until" && flag != "--pin") {
      return "unknown option \"" + args[i] + "\"";
    }
    // Takes the next argument whatever it looks like. "--pin=" holds an empty value, not a missing
    // one, so it does not swallow the next argument and is refused.
    if (!value && i + 1 < args.size()) value = args[++i];
    if (!value || value->empty()) return flag + " needs a value";
    if (flag == "--data-dir") {
      out.data_dir = *value;
    } else if (flag == "--scale") {
      if (!scale_named(*value)) return "the scale is tiny, small or five-year";
      out.scale = *value;
    } else if (flag == "--seed") {
      try {
        std::size_t used = 0;
        out.seed = std::stoull(*value, &used);
        // stoull would read "12x" as 12 and wrap "-1" round to a huge number; both are turned into
        // the error below.
        if (used != value->size() || value->front() == '-') throw std::invalid_argument("seed");
      } catch (const std::exception&) {
        return "the seed is a whole number";
      }
    } else if (flag == "--until") {
      if (!parse_day(*value)) return "--until takes a date as YYYY-MM-DD";
      out.until = *value;
    } else {
      if (!auth::valid_pin(*value)) return "the PIN is 4 to 8 digits";
      out.pin = *value;
    }
  }
  // Checked after the loop, since asking for help lifts the need for a folder.
  if (out.data_dir.empty() && !out.help) return "name the data folder to fill with --data-dir";
  return out;
}

namespace {

std::string random_pin() {
  std::string pin;
  // Folds a hex digit into a decimal one: "7" stays 7, "c" is 12 and gives 2. Stops at six digits,
  // within the 4 to 8 a PIN may have.
  for (const char c : random_hex(8)) {
    if (pin.size() == 6) break;
    pin += static_cast<char>('0' + (c >= 'a' ? c - 'a' + 10 : c - '0') % 10);
  }
  return pin;
}

}  // namespace

int run_seed_command(const std::vector<std::string>& args) {
  const auto parsed = parse_seed_args(args);
  if (const auto* err = std::get_if<std::string>(&parsed)) {
    std::cerr << "orvenil seed: " << *err << "\n" << kSeedUsage;
    return 2;
  }
  const auto& a = std::get<SeedArgs>(parsed);
  if (a.help) {
    std::cout << kSeedUsage;
    return 0;
  }
  const auto started = std::chrono::steady_clock::now();
  try {
    const std::filesystem::path dir(a.data_dir);
    std::filesystem::create_directories(dir);
    // Taken before the database is opened and held until the try block ends.
    const auto alone = backup::DataFolderLock::exclusive(dir);
    if (!alone) throw std::runtime_error("the data folder is in use; close Orvenil first");
    auto ctx = app::initialize(dir);

    SeedOptions o;
    // parse_seed_args has already refused unknown names, so the optional is set.
    o.scale = *scale_named(a.scale);
    o.seed = a.seed;
    // The first ten characters are the date part of the timestamp.
    o.until = a.until.value_or(local_timestamp().substr(0, 10));
    o.pin = a.pin.value_or(random_pin());
    o.progress = [&](std::string_view line) {
      const auto s = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
      std::cerr << fmt::format("[{:6.1f} s] {}", s, line) << std::endl;
    };
    const SeedSummary sum = ctx->db.with([&](db::Connection& conn) { return seed_shop(conn, o); });
    // A random PIN is shown here; the users table gets its hash.
    std::cerr << fmt::format(
        "Seeded {}: {} customers, {} pieces, {} bills, {} old-metal purchases, {} loans.\n"
        "Sign in as employee \"admin\" (or E001, E002 …) with PIN {}.\n",
        dir.string(), sum.customers, sum.items, sum.bills, sum.urd_purchases, sum.girvi, o.pin);
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "orvenil seed: " << e.what() << "\n";
    return 1;
  }
}

}  // namespace orv::seed
