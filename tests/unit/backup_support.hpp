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

// A started application with fake drives and cheap sealing, and a signed-in session.
class BackupTest : public AppTest {
 protected:
  BackupTest() {
    app->drives = drives;
    app->backup_sealing = fast_sealing();
    app->sessions.insert(token, "usr_owner");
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
};

}  // namespace orv::test
