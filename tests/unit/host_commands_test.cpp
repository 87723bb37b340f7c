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

  void SetUp() override { app->sessions.insert(token, "usr_1"); }

  ipc::Result save(const std::string& tok, const std::string& data, std::filesystem::path path = {}) {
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

}  // namespace
