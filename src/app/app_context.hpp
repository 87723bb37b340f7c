#pragma once

#include <filesystem>
#include <functional>
#include <memory>

#include "app/save_targets.hpp"
#include "auth/session_store.hpp"
#include "auth/sign_in_limiter.hpp"
#include "backup/seal_settings.hpp"
#include "db/connection.hpp"
#include "ipc/events.hpp"
#include "platform/data_folder.hpp"
#include "platform/fingerprint.hpp"
#include "platform/removable_drives.hpp"
#include "platform/serial.hpp"

namespace orv::devices::scanner {
class ScannerHub;
}
namespace orv::devices::printers {
class HtmlPrinter;
}

namespace orv::app {

// Everything that lives for the whole run and that commands may reach.
struct AppContext {
  AppContext(std::filesystem::path data_dir_, db::Connection connection)
      : data_dir(std::move(data_dir_)), db(std::move(connection)) {}

  const std::filesystem::path data_dir;
  db::DbState db;
  auth::SessionStore sessions;
  // PIN guessing per employee ID (in memory only); tests put one with a fake clock here.
  std::shared_ptr<auth::SignInLimiter> sign_in_limiter = std::make_shared<auth::SignInLimiter>();
  ipc::EventHub events;
  // The phone scanner's shared state; start-up sets it before the first command is answered.
  std::shared_ptr<devices::scanner::ScannerHub> scanner;
  // The desktop shell's silent HTML printing; none in browser mode.
  std::shared_ptr<devices::printers::HtmlPrinter> html_printer;
  // Where save_binary_file may write: files chosen in the desktop's save dialog.
  SaveTargets save_targets;
  // Operating-system seams; tests put fakes here.
  std::shared_ptr<platform::FingerprintVerifier> fingerprint = platform::system_fingerprint_verifier();
  platform::EnvLookup env = platform::real_env;
  std::shared_ptr<platform::DriveLister> drives = platform::system_drive_lister();
  // The serial ports a receipt or label may be written to.
  std::function<platform::SerialPortList()> serial_ports = [] { return platform::list_serial_ports(); };
  // How new backups are sealed; tests lower the key-derivation cost.
  backup::SealSettings backup_sealing;
};

}  // namespace orv::app
