#pragma once

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "app/startup.hpp"
#include "ipc/dispatcher.hpp"

namespace orv::test {

// A fresh folder under the system's temporary folder, removed afterwards.
class TempDir {
 public:
  TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "orvenil-test-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    path_ = tmpl;
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// A started application on a temporary data folder, with every command registered.
class AppTest : public ::testing::Test {
 protected:
  TempDir dir;
  std::unique_ptr<app::AppContext> app = app::initialize(dir.path() / "data");
  ipc::Dispatcher dispatcher{ipc::build_command_table(), *app};

  ipc::Result call(const std::string& name, ipc::Json args) { return dispatcher.call(name, std::move(args)); }

  // A signed-in session, for commands that ask only that the caller is signed in.
  std::string signed_in() {
    app->sessions.insert("tok-signed-in", "usr_signed_in");
    return "tok-signed-in";
  }
};

}  // namespace orv::test
