#pragma once

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "backup/seal_settings.hpp"
#include "ipc/result.hpp"
#include "platform/removable_drives.hpp"
#include "support.hpp"

namespace orv::test {

// The cheapest key derivation libsodium allows and small chunks, so a small file spans many.
inline backup::SealSettings fast_sealing() { return {1, 8192, 4096}; }

inline void write_text(const std::filesystem::path& file, const std::string& text) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

inline std::string read_text(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Every file and folder under `root` (relative name → content, "<folder>" for a folder): to show
// that nothing changed.
inline std::map<std::string, std::string> folder_contents(const std::filesystem::path& root) {
  std::map<std::string, std::string> out;
  for (const auto& e : std::filesystem::recursive_directory_iterator(root)) {
    const auto name = e.path().lexically_relative(root).generic_string();
    out[name] = e.is_directory() ? "<folder>" : read_text(e.path());
  }
  return out;
}

// A started application with fake drives and cheap sealing, and signed-in sessions: the owner
// (a super admin, who may back up) and a cashier (who may not).
class BackupTest : public AppTest {
 protected:
  BackupTest() {
    app->drives = drives;
    app->backup_sealing = fast_sealing();
    app->db.with([](db::Connection& c) {
      c.exec(
          "INSERT INTO users (id, employee_id, name, pin_hash, role_id, is_super_admin, is_active, created_at) VALUES "
          "('usr_owner', 'OWNER', 'Owner', '-', 'admin', 1, 1, '2026-01-01T10:00:00'), "
          "('usr_till', 'TILL', 'Till', '-', 'cashier', 0, 1, '2026-01-01T10:00:00')");
    });
    app->sessions.insert(token, "usr_owner");
    app->sessions.insert(cashier, "usr_till");
  }

  // A folder standing for a mounted drive; marked when asked.
  std::filesystem::path drive(const std::string& name, bool marked) {
    const auto root = dir.path() / "drives" / name;
    std::filesystem::create_directories(root);
    if (marked) write_text(root / ".orvenil_backup_target", "");
    return root;
  }

  ipc::Result backup(const std::string& password) {
    return call("trigger_backup", {{"token", token}, {"password", password}});
  }

  std::shared_ptr<platform::FakeDriveLister> drives = std::make_shared<platform::FakeDriveLister>();
  const std::string token = "tok-owner";
  const std::string cashier = "tok-till";
};

}  // namespace orv::test
