/*
 * Runs the restore sub-command from arguments to exit code. The arguments are parsed first, then
 * the data folder is resolved, the password is read from a file or the terminal, and
 * backup::restore_backup does the work. Failures after that point arrive as exceptions and become
 * one line on standard error. Terminal settings changed for the password prompt are shared with a
 * signal handler through a global, so the order of the steps in ask_password matters.
 */
#include "app/restore_command.hpp"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <fstream>
#include <iostream>

#include <sodium.h>

#include "app/app_info.hpp"
#include "platform/file_io.hpp"
#include "backup/restore.hpp"
#include "core/local_time.hpp"
#include "platform/data_folder.hpp"

namespace orv::app {

const char* const kRestoreUsage =
    "Usage: orvenil restore <backup file> [--data-dir DIR] [--password-file FILE]\n"
    "  Puts an encrypted backup (.orvbak) back into the data folder. Close Orvenil first.\n"
    "  The current database and photos are kept beside the restored ones as\n"
    "  orvenil.db.before-restore-<time> and photos.before-restore-<time>.\n"
    "  --data-dir DIR        the data folder to restore into (default: the program's own)\n"
    "  --password-file FILE  read the backup password from the first line of FILE\n"
    "                        (otherwise it is asked for on the terminal, without echo)\n";

namespace {

// Holds a reference, so it must be declared after the string it wipes: locals are destroyed in
// reverse order, and the string has to be alive when its bytes are zeroed. It covers the return
// and exception paths alike.
struct WipeOnExit {
  std::string& secret;
  ~WipeOnExit() { sodium_memzero(secret.data(), secret.size()); }
};

// Global because a signal handler receives nothing but the signal number.
termios g_saved_terminal{};

// Puts the echo back when the prompt is interrupted, as the shell would otherwise be left without
// it. It uses tcsetattr and _exit because both may be called from a signal handler. The exit code
// follows the shell convention: SIGINT, number 2, gives 130.
void restore_echo_and_leave(int signal) {
  ::tcsetattr(STDIN_FILENO, TCSANOW, &g_saved_terminal);
  ::_exit(128 + signal);
}

// One line from standard input; echo is off while a terminal is typed on.
std::string ask_password() {
  const bool terminal = ::isatty(STDIN_FILENO);
  struct sigaction old_int {}, old_term {}, quiet {};
  if (terminal) {
    // The prompt goes to standard error, which keeps it out of redirected standard output.
    std::cerr << "Backup password: " << std::flush;
    ::tcgetattr(STDIN_FILENO, &g_saved_terminal);
    // The handlers go in after the settings were saved and before echo is turned off, so an
    // interrupt in between has a filled g_saved_terminal to restore.
    quiet.sa_handler = restore_echo_and_leave;
    ::sigaction(SIGINT, &quiet, &old_int);
    ::sigaction(SIGTERM, &quiet, &old_term);
    termios silent = g_saved_terminal;
    silent.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    // Still shows the newline of the Enter key while ECHO is off, so later output starts on a line
    // of its own.
    silent.c_lflag |= ECHONL;
    ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &silent);
  }
  std::string line;
  std::getline(std::cin, line);
  if (terminal) {
    ::tcsetattr(STDIN_FILENO, TCSANOW, &g_saved_terminal);
    ::sigaction(SIGINT, &old_int, nullptr);
    ::sigaction(SIGTERM, &old_term, nullptr);
  }
  // getline drops the "\n" but leaves the "\r" of a CRLF ending, which would make the password
  // differ from the one meant.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

}  // namespace

std::variant<RestoreArgs, std::string> parse_restore_args(const std::vector<std::string>& args) {
  RestoreArgs out;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string flag = args[i];
    std::optional<std::string> value;
    if (const auto eq = flag.find('='); flag.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = flag.substr(eq + 1);
      flag = flag.substr(0, eq);
    }
    if ((flag == "--help" || flag == "-h") && !value) {
      out.help = true;
    } else if (flag == "--data-dir" || flag == "--password-file") {
      // The next argument is used when there was no "=value"; "--data-dir=" has an empty value
      // already and is refused below.
      if (!value && i + 1 < args.size()) value = args[++i];
      if (!value || value->empty()) return flag + " needs a value";
      (flag == "--data-dir" ? out.data_dir : out.password_file) = *value;
    } else if (flag.rfind("-", 0) == 0 && flag != "-") {
      return "unknown option \"" + args[i] + "\"";
    } else if (out.file.empty()) {
      out.file = flag;
    } else {
      return "only one backup file can be restored at a time";
    }
  }
  // Checked after the loop because --help is valid without a file.
  if (out.file.empty() && !out.help) return "name the backup file to restore";
  return out;
}

std::string read_password_file(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read the password file " + file.string());
  std::string line;
  std::getline(in, line);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

int run_restore_command(const std::vector<std::string>& args) {
  const auto parsed = parse_restore_args(args);
  if (const auto* err = std::get_if<std::string>(&parsed)) {
    std::cerr << "orvenil restore: " << *err << "\n" << kRestoreUsage;
    return 2;
  }
  const auto& opts = std::get<RestoreArgs>(parsed);
  if (opts.help) {
    std::cout << kRestoreUsage;
    return 0;
  }
  const auto data_dir = platform::resolve_data_folder(opts.data_dir, kAppIdentifier);
  std::string password;
  // Set up before the password is read, so a throw from reading or restoring also ends in the
  // wipe.
  WipeOnExit wipe{password};
  try {
    password = opts.password_file ? read_password_file(*opts.password_file) : ask_password();
    if (password.empty()) throw std::runtime_error("no password was given");
    const auto result = backup::restore_backup(opts.file, data_dir, password,
                                               compact_stamp(local_timestamp()));
    std::cout << "Restored " << opts.file << " into " << data_dir.string() << " (" << result.photo_count
              << (result.photo_count == 1 ? " photo" : " photos") << ").\n";
    // An empty path means there was no previous database to keep; the photos below follow the same
    // rule.
    if (!result.kept_database.empty()) std::cout << "The previous database was kept as " << result.kept_database.string() << "\n";
    if (!result.kept_photos.empty()) std::cout << "The previous photos were kept as " << result.kept_photos.string() << "\n";
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "orvenil restore: " << e.what() << "\n";
    return 1;
  }
}

}  // namespace orv::app
