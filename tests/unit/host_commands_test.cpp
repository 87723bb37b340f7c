#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "support.hpp"

using namespace orv;
using ipc::Json;

namespace {

std::string read_file(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class HostCommands : public test::AppTest {
 protected:
  std::filesystem::path target = dir.path() / "invoice.pdf";
  std::string token = "0b6a3f9e-1d2c-4e5f-8a9b-0c1d2e3f4a5b";

  // The desktop shell, where the user chose `target` in the save window.
  void SetUp() override {
    app->sessions.insert(token, "usr_1");
    app->save_targets.enable_dialogs();
    app->save_targets.approve(target);
  }

  ipc::Result save(const std::string& tok, const std::string& data, std::filesystem::path path = {}) {
    if (!path.empty()) app->save_targets.approve(path);
    return call("save_binary_file",
                {{"token", tok}, {"path", (path.empty() ? target : path).string()}, {"dataBase64", data}});
  }
};

TEST_F(HostCommands, GreetNamesTheCaller) {
  auto r = call("greet", {{"name", "Meera"}, {"unused", true}});
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_NE(r.value().get<std::string>().find("Meera"), std::string::npos);
  EXPECT_EQ(call("greet", Json::object()).error(), "command greet missing required key name");
}

TEST_F(HostCommands, SavesDecodedBytesReplacingAnOldFile) {
  { std::ofstream(target) << "an older and much longer document"; }
  auto r = save(token, "JVBERi0xLjQKAP8=");
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_TRUE(r.value().is_null());
  EXPECT_EQ(read_file(target), std::string("%PDF-1.4\n\0\xff", 11));
}

TEST_F(HostCommands, EmptyDocumentMakesAnEmptyFile) {
  ASSERT_TRUE(save(token, "").ok());
  EXPECT_TRUE(std::filesystem::exists(target));
  EXPECT_EQ(std::filesystem::file_size(target), 0u);
}

TEST_F(HostCommands, RefusalsWriteNothing) {
  const std::string signed_out = "7c1e2d3f-0000-4000-8000-000000000000";
  app->sessions.insert(signed_out, "usr_2");
  app->sessions.remove(signed_out);

  struct Case {
    std::string token, data, error;
  } cases[] = {
      {"not-a-session", "QQ==", "Unauthorized"},
      {signed_out, "QQ==", "Unauthorized"},
      {token, "QQ", "Invalid file data: Invalid padding"},
      {token, "QU!D", "Invalid file data: Invalid byte 33, offset 2."},
  };
  for (const auto& c : cases) {
    auto r = save(c.token, c.data);
    ASSERT_FALSE(r.ok()) << c.data;
    EXPECT_EQ(r.error(), c.error);
    EXPECT_FALSE(std::filesystem::exists(target)) << c.error;
  }
}

TEST_F(HostCommands, AnUnwritablePathIsReported) {
  auto r = save(token, "QQ==", dir.path() / "no-such-folder" / "x.pdf");
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), "Failed to write file: No such file or directory");
  r = save(token, "QQ==", dir.path());  // a folder
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), "Failed to write file: Is a directory");
}

TEST_F(HostCommands, WritesOnlyWhereTheUserChoseOutsideTheDataFolder) {
  namespace fs = std::filesystem;
  const fs::path data = dir.path() / "data";
  const fs::path code_file = data / "mobile_pairing_token";
  { std::ofstream(code_file) << "secret"; }
  const fs::path elsewhere = dir.path() / "elsewhere.pdf";
  fs::create_directory_symlink(data, dir.path() / "shortcut");
  const fs::path outside = dir.path() / "notes.txt";
  { std::ofstream(outside) << "keep"; }
  const fs::path linked = dir.path() / "linked.pdf";  // planted in place of the chosen file
  fs::create_symlink(outside, linked);
  const fs::path linked_in = dir.path() / "linked-in.pdf";
  fs::create_symlink(code_file, linked_in);

  struct Case {
    fs::path path;
    bool chosen;
    std::string error;
  } cases[] = {
      {elsewhere, false, "Choose where to save the file in the save window first."},
      {"relative.pdf", true, "Choose where to save the file in the save window first."},
      {code_file, true, "Files cannot be saved inside Orvenil's data folder."},
      {dir.path() / "shortcut" / "mobile_pairing_token", true, "Files cannot be saved inside Orvenil's data folder."},
      {dir.path() / "x" / ".." / "data" / "orvenil.db", true, "Files cannot be saved inside Orvenil's data folder."},
      {linked_in, true, "Files cannot be saved inside Orvenil's data folder."},
      {linked, true, "Failed to write file: Too many levels of symbolic links"},
  };
  for (const auto& c : cases) {
    if (c.chosen) app->save_targets.approve(c.path);
    auto r = call("save_binary_file", {{"token", token}, {"path", c.path.string()}, {"dataBase64", "QQ=="}});
    ASSERT_FALSE(r.ok()) << c.path;
    EXPECT_EQ(r.error(), c.error) << c.path;
  }
  EXPECT_FALSE(fs::exists(elsewhere));
  EXPECT_EQ(read_file(code_file), "secret");
  EXPECT_EQ(read_file(outside), "keep");
  EXPECT_TRUE(fs::is_symlink(linked));
}

TEST_F(HostCommands, BrowserModeHasNoSaveWindowSoNothingIsWritten) {
  auto browser = app::initialize(dir.path() / "browser-data");
  browser->sessions.insert(token, "usr_1");
  browser->save_targets.approve(target);  // even a recorded path: there are no dialogs to have chosen it
  ipc::Dispatcher d{ipc::build_command_table(), *browser};
  auto r = d.call("save_binary_file", {{"token", token}, {"path", target.string()}, {"dataBase64", "QQ=="}});
  EXPECT_EQ(r.error(), "Files are saved through the desktop window; in a browser the file is downloaded instead.");
  EXPECT_FALSE(std::filesystem::exists(target));
}

}  // namespace
