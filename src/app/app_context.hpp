#pragma once

#include <filesystem>
#include <memory>

#include "auth/session_store.hpp"
#include "db/connection.hpp"
#include "ipc/events.hpp"
#include "platform/data_folder.hpp"
#include "platform/fingerprint.hpp"

namespace orv::devices::scanner {
class ScannerHub;
}

namespace orv::app {

// Everything that lives for the whole run and that commands may reach.
struct AppContext {
  AppContext(std::filesystem::path data_dir_, db::Connection connection)
      : data_dir(std::move(data_dir_)), db(std::move(connection)) {}

  const std::filesystem::path data_dir;
  db::DbState db;
  auth::SessionStore sessions;
  ipc::EventHub events;
  // The phone scanner's shared state; start-up sets it before the first command is answered.
  std::shared_ptr<devices::scanner::ScannerHub> scanner;
  // Operating-system seams; tests put fakes here.
  std::shared_ptr<platform::FingerprintVerifier> fingerprint = platform::system_fingerprint_verifier();
  platform::EnvLookup env = platform::real_env;
};

}  // namespace orv::app
