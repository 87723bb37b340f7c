#include <fstream>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "app/options.hpp"
#include "platform/data_folder.hpp"
#include "support.hpp"

using namespace orv;

namespace {

// Gives the first column of the first row as text, or an empty string when there is no row.
// EXPECT_EQ does not stop the function, so after a failed prepare the statement is still null;
// SQLite then refuses the step and ignores the finalize. The text belongs to the statement, so it
// is copied before finalize.
std::string pragma(db::Connection& c, const char* sql) {
  sqlite3_stmt* st = nullptr;
  EXPECT_EQ(sqlite3_prepare_v2(c.handle(), sql, -1, &st, nullptr), SQLITE_OK);
  std::string out;
  if (sqlite3_step(st) == SQLITE_ROW) out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
  sqlite3_finalize(st);
  return out;
}

TEST(Startup, CreatesTheFolderAndOpensTheDatabaseInWalMode) {
  test::TempDir tmp;
  // None of the three levels exists yet, so initialize has to create the parents as well.
  const auto data = tmp.path() / "a" / "b" / "data";
  auto ctx = app::initialize(data);
  EXPECT_TRUE(std::filesystem::is_regular_file(data / "orvenil.db"));
  ctx->db.with([](db::Connection& c) {
    EXPECT_EQ(pragma(c, "PRAGMA journal_mode"), "wal");
    // Unlike WAL mode, which is stored in the file, foreign_keys and busy_timeout belong to one
    // connection. They have to be asked on the application's own connection; a fresh one would
    // show SQLite's defaults.
    EXPECT_EQ(pragma(c, "PRAGMA foreign_keys"), "1");
    EXPECT_EQ(pragma(c, "PRAGMA busy_timeout"), "5000");
  });
  // A second start on the same folder opens the same file.
  ctx.reset();
  EXPECT_NO_THROW(app::initialize(data));
}

// A symbolic link is judged by itself, not by its target. The mask keeps the set-uid, set-gid and
// sticky bits, so mode 2700 does not pass for 700.
std::filesystem::perms mode_of(const std::filesystem::path& p) {
  return std::filesystem::symlink_status(p).permissions() & std::filesystem::perms::mask;
}

TEST(Startup, OnlyTheOwnerCanReadTheDataFolder) {
  using std::filesystem::perms;
  const auto owner_rw = perms::owner_read | perms::owner_write;
  test::TempDir tmp;
  struct Case {
    const char* what;
    bool existing;  // a folder and files left open to everyone by an older version
  } cases[] = {{"new", false}, {"existing", true}};
  for (const auto& c : cases) {
    const auto data = tmp.path() / c.what;
    if (c.existing) {
      std::filesystem::create_directories(data);
      // permissions() replaces the mode, so the folder is 755 whatever the umask is.
      std::filesystem::permissions(data, perms::owner_all | perms::group_read | perms::group_exec |
                                             perms::others_read | perms::others_exec);
      auto first = app::initialize(data);
      first.reset();
      for (const char* f : {"orvenil.db", "orvenil.db-wal", "orvenil.db-shm"}) {
        // SQLite normally deletes the -wal and -shm files when the last connection closes. Empty
        // ones take their place, so the next start meets all three files with mode 644.
        if (!std::filesystem::exists(data / f)) std::ofstream(data / f) << "";
        std::filesystem::permissions(data / f, owner_rw | perms::group_read | perms::others_read);
      }
    }
    // Must stay open until the modes are read, as closing it could remove the -wal and -shm files.
    auto ctx = app::initialize(data);
    ctx->db.with([](db::Connection& conn) { conn.exec("CREATE TABLE IF NOT EXISTS u (x)"); });  // WAL in use
    EXPECT_EQ(mode_of(data), perms::owner_all) << c.what;
    for (const char* f : {"orvenil.db", "orvenil.db-wal", "orvenil.db-shm"}) {
      ASSERT_TRUE(std::filesystem::exists(data / f)) << c.what << " " << f;
      EXPECT_EQ(mode_of(data / f), owner_rw) << c.what << " " << f;
    }
  }
}

TEST(Startup, AFolderPathThatIsAFileStopsStartUp) {
  test::TempDir tmp;
  std::ofstream(tmp.path() / "file") << "x";
  EXPECT_ANY_THROW(app::initialize(tmp.path() / "file"));
  EXPECT_ANY_THROW(app::initialize(tmp.path() / "file" / "below"));
}

TEST(Startup, AnUnreadableDatabaseFileStopsStartUp) {
  test::TempDir tmp;
  // The file needs some content: SQLite takes an empty file for a new database and would open it.
  std::ofstream(tmp.path() / "orvenil.db") << "this is not a database file, just some text that is long enough";
  EXPECT_ANY_THROW(app::initialize(tmp.path()));
}

// The order is override, XDG_DATA_HOME, HOME, then the current folder. An override is used as it
// stands, without the application's name added. An empty or relative XDG_DATA_HOME counts as
// unset: "relative/dir" with home "/home/a" gives a folder under /home/a/.local/share.
TEST(DataFolder, Resolution) {
  struct Case {
    std::optional<std::string> override_dir, xdg, home;
    std::string expected;
  } cases[] = {
      {"/srv/shop", "/x", "/home/a", "/srv/shop"},
      {std::nullopt, "/home/a/.data", "/home/a", "/home/a/.data/in.orvenil.desk"},
      {std::nullopt, "relative/dir", "/home/a", "/home/a/.local/share/in.orvenil.desk"},
      {std::nullopt, "", "/home/a", "/home/a/.local/share/in.orvenil.desk"},
      {std::nullopt, std::nullopt, "/root", "/root/.local/share/in.orvenil.desk"},
      {std::nullopt, std::nullopt, std::nullopt, "."},
  };
  for (const auto& c : cases) {
    auto env = [&](const char* name) -> std::optional<std::string> {
      if (std::string(name) == "XDG_DATA_HOME") return c.xdg;
      if (std::string(name) == "HOME") return c.home;
      return std::nullopt;
    };
    EXPECT_EQ(platform::resolve_data_folder(c.override_dir, "in.orvenil.desk", env).string(), c.expected);
  }
}

TEST(Options, ParsesFlagsInBothForms) {
  auto parsed = app::parse_options(
      {"--serve", "--data-dir", "/tmp/x", "--port=0", "--scanner-port", "9090", "--fake-drives=/tmp/drives.txt"});
  ASSERT_TRUE(std::holds_alternative<app::Options>(parsed));
  const auto& o = std::get<app::Options>(parsed);
  EXPECT_TRUE(o.serve);
  EXPECT_EQ(o.data_dir, "/tmp/x");
  EXPECT_EQ(o.port, 0);
  EXPECT_EQ(o.scanner_port, 9090);
  EXPECT_EQ(o.fake_drives, "/tmp/drives.txt");

  const auto defaults = std::get<app::Options>(app::parse_options({}));
  EXPECT_FALSE(defaults.serve);
  EXPECT_EQ(defaults.data_dir, std::nullopt);
  EXPECT_EQ(defaults.scanner_port, 8080);
  EXPECT_EQ(defaults.fake_drives, std::nullopt);
}

TEST(Options, TheSecurePhonePagePort) {
  struct Case {
    std::vector<std::string> args;
    std::optional<std::uint16_t> port;
  } cases[] = {
      {{}, 8081},
      {{"--scanner-port", "9000"}, 9001},
      {{"--scanner-port", "0"}, 0},  // any free port, as the plain one
      {{"--scanner-port", "65535"}, std::nullopt},
      {{"--scanner-port", "65535", "--scanner-tls-port", "8443"}, 8443},
      {{"--scanner-tls-port=0"}, 0},
      {{"--scanner-port", "0", "--scanner-tls-port", "0"}, 0},
      {{"--scanner-tls-port", "8443"}, 8443},
  };
  for (const auto& c : cases) {
    const auto parsed = app::parse_options(c.args);
    ASSERT_TRUE(std::holds_alternative<app::Options>(parsed)) << std::get<app::OptionsError>(parsed).message;
    EXPECT_EQ(app::secure_scanner_port(std::get<app::Options>(parsed)), c.port)
        << (c.args.empty() ? "defaults" : c.args.back());
  }
}

TEST(Options, RefusesBadInput) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"--port"}, "--port needs a port number"},
      {{"--port", "70000"}, "--port needs a port number from 0 to 65535, not \"70000\""},
      {{"--scanner-port=8o8o"}, "--scanner-port needs a port number from 0 to 65535, not \"8o8o\""},
      {{"--port="}, "--port needs a port number from 0 to 65535, not \"\""},
      {{"--data-dir"}, "--data-dir needs a folder"},
      {{"--fake-drives"}, "--fake-drives needs a file"},
      {{"--trust-feed-ca"}, "--trust-feed-ca needs a file"},
      {{"--scanner-tls-port", "-1"}, "--scanner-tls-port needs a port number from 0 to 65535, not \"-1\""},
      {{"--scanner-tls-port=8080"}, "--scanner-tls-port must differ from --scanner-port"},
      {{"--scanner-port", "9000", "--scanner-tls-port", "9000"}, "--scanner-tls-port must differ from --scanner-port"},
      {{"--serve=yes"}, "unknown option \"--serve=yes\""},
      {{"--verbose"}, "unknown option \"--verbose\""},
  };
  for (const auto& c : cases) {
    auto parsed = app::parse_options(c.args);
    ASSERT_TRUE(std::holds_alternative<app::OptionsError>(parsed)) << c.message;
    EXPECT_EQ(std::get<app::OptionsError>(parsed).message, c.message);
  }
}

}  // namespace
