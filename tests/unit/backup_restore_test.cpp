/*
 * Restores a real sealed backup and checks that the data comes back whole, and that a refused or
 * failed restore leaves the target folder as it was. The fixture fills the application's own data
 * folder, backs it up to a fake drive, then builds a second folder with different data and takes
 * snapshots of both. The tests run a restore through the library call or the command and compare
 * database dumps and folder contents with those snapshots. Locking against a running program is
 * covered too, and argument parsing is tested separately without the fixture.
 */
#include <functional>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "app/restore_command.hpp"
#include "backup/archive.hpp"
#include "backup/data_folder_lock.hpp"
#include "backup/messages.hpp"
#include "backup/restore.hpp"
#include "backup/sealed_stream.hpp"
#include "backup_support.hpp"
#include "db/bind.hpp"
#include "db_support.hpp"

using namespace orv;
namespace fs = std::filesystem;

namespace {

// Compares databases by their dumped content, because two SQLite files with equal rows need not be
// equal byte for byte.
std::string dump_file(const fs::path& db_file) {
  auto conn = db::Connection::open(db_file);
  return test::dump(conn);
}

// A shop with customers and photos, one backup of it on a stick, and a second data folder
// (`target`) with a database and photos of its own to restore over.
class Restore : public test::BackupTest {
 protected:
  void SetUp() override {
    // The rows hold values that are easily lost on the way: a NULL beside an empty string, a
    // multi-byte character and a fractional number.
    app->db.with([](db::Connection& c) {
      c.exec(
          "INSERT INTO customers (id, name, phone, dob) VALUES "
          "('c1', 'Meera Iyer', '9000000001', '1990-04-02'), ('c2', 'Ravi ₹ Kumar', '', NULL);"
          "INSERT INTO gold_rates (id, date, gold_22k) VALUES ('g1', '2026-03-01', 6123.5)");
    });
    const auto photos = app->data_dir / "photos";
    // The explicit length of 7 keeps the bytes from the NUL onward; without it the string would
    // end after "RIFF".
    test::write_text(photos / "items" / "ring-1.webp", std::string("RIFF\0\x01\xff", 7));
    test::write_text(photos / "items" / "deep" / "chain.jpg", std::string(70000, 'j'));  // spans many chunks
    // An empty file must come back as well, and it counts towards the three photos expected after
    // a restore.
    test::write_text(photos / "empty.png", "");
    shop_before = app->db.with([](db::Connection& c) { return test::dump(c); });
    photos_before = test::folder_contents(photos);

    const auto stick = drive("stick", true);
    drives->set({{stick, true}});
    const auto answer = backup("correct horse");
    ASSERT_TRUE(answer.ok()) << answer.error();
    // The name is not chosen here, so it is read from the folder. One backup has been made there,
    // so the loop ends with that file.
    for (const auto& e : fs::directory_iterator(stick / "OrvenilBackups")) file = e.path();

    {
      // The inner block ends this second application before the snapshot, so the folder is at rest
      // when its contents are recorded.
      auto other = app::initialize(target);
      other->db.with([](db::Connection& c) { c.exec("INSERT INTO customers (id, name, phone) VALUES ('old', 'Old Shop', '1')"); });
    }
    test::write_text(target / "photos" / "old.jpg", "old photo");
    backup::DataFolderLock::shared(target);  // the lock file, as a program run leaves it
    // Taken last, after the old photo and the lock file exist; otherwise those would look like
    // changes made by a restore.
    target_before = test::folder_contents(target);
  }

  std::string restore_error(const fs::path& f, const std::string& password) {
    try {
      backup::restore_backup(f, target, password, "20260314-093005");
      // An unexpected success becomes a text that matches no error message, so the caller's
      // comparison fails. An exception of another type is not caught and fails the test by itself.
      return "(restored)";
    } catch (const backup::RestoreError& e) {
      return e.what();
    }
  }

  std::string shop_before;
  std::map<std::string, std::string> photos_before;
  fs::path file;
  // `dir` belongs to a base class and is therefore constructed before this initializer uses it.
  fs::path target = dir.path() / "target";
  std::map<std::string, std::string> target_before;
};

TEST_F(Restore, IntoAnEmptyFolderGivesTheSameRowsAndPhotos) {
  const auto fresh = dir.path() / "fresh";
  const auto result = backup::restore_backup(file, fresh, "correct horse", "20260314-093005");
  // Nothing was in the folder, so nothing was moved aside and both kept paths stay empty.
  EXPECT_TRUE(result.kept_database.empty());
  EXPECT_TRUE(result.kept_photos.empty());
  EXPECT_EQ(result.photo_count, 3u);
  EXPECT_EQ(dump_file(fresh / "orvenil.db"), shop_before);
  EXPECT_EQ(test::folder_contents(fresh / "photos"), photos_before);
  // The program starts on it.
  EXPECT_NO_THROW(app::initialize(fresh));
}

TEST_F(Restore, ANewFolderIsTheOwnersAloneAndAFailedRestoreLeavesNoneBehind) {
  // Neither level exists yet, so a restore has to create both, and a failed one has to remove
  // both.
  const auto parent = dir.path() / "new-parent";
  const auto fresh = parent / "data";
  test::write_text(dir.path() / "notes.txt", "just some notes");
  test::write_text(dir.path() / "pw-wrong", "wrong horse\n");
  const struct {
    const char* what;
    std::function<int()> run;
  } failures[] = {
      {"wrong password", [&] {
         // Turns the exception into 1, the command's exit code for a failed restore, so one check
         // serves library and command cases alike.
         try {
           backup::restore_backup(file, fresh, "wrong horse", "20260314-093005");
         } catch (const backup::RestoreError&) {
           return 1;
         }
         return 0;
       }},
      {"not a backup", [&] {
         return app::run_restore_command({(dir.path() / "notes.txt").string(), "--data-dir", fresh.string(),
                                          "--password-file", (dir.path() / "pw-wrong").string()});
       }},
      {"the command with a wrong password", [&] {
         // `fresh / ""` adds a trailing slash, and the cleanup must still remove the folder and
         // its new parent.
         return app::run_restore_command({file.string(), "--data-dir", (fresh / "").string(), "--password-file",
                                          (dir.path() / "pw-wrong").string()});
       }},
  };
  for (const auto& f : failures) {
    EXPECT_EQ(f.run(), 1) << f.what;
    // Looks at the parent, since removing just the inner folder would leave a trace behind.
    EXPECT_FALSE(fs::exists(parent)) << f.what;
  }

  backup::restore_backup(file, fresh, "correct horse", "20260314-093005");
  for (const auto& made : {parent, fresh}) {
    // The mask drops special bits such as setgid. What remains must be exactly 0700, for the newly
    // made parent as well as the data folder.
    EXPECT_EQ(fs::status(made).permissions() & fs::perms::all, fs::perms::owner_all) << made;
  }
  EXPECT_EQ(dump_file(fresh / "orvenil.db"), shop_before);
}

TEST_F(Restore, OverAFolderKeepsTheOldDatabaseWithItsLogAndTheOldPhotos) {
  // A folder as a program that ended without a checkpoint leaves it: a row only in the log.
  const auto crashed = dir.path() / "crashed";
  {
    auto running = app::initialize(target);
    running->db.with([](db::Connection& c) {
      // With automatic checkpoints off, the new row stays in the write-ahead log and does not
      // reach the main file.
      c.exec("PRAGMA wal_autocheckpoint = 0; INSERT INTO customers (id, name, phone) VALUES ('late', 'In The Log', '2')");
    });
    fs::create_directories(crashed);
    // Copied while the connection is open, because SQLite normally checkpoints and deletes the log
    // when the last connection closes.
    for (const char* name : {"orvenil.db", "orvenil.db-wal", "orvenil.db-shm"}) {
      ASSERT_TRUE(fs::exists(target / name)) << name;
      fs::copy_file(target / name, crashed / name);
    }
  }
  test::write_text(crashed / "photos" / "old.jpg", "old photo");

  const auto result = backup::restore_backup(file, crashed, "correct horse", "20260101-120000");
  // The caller's stamp becomes part of the kept names, which makes them predictable here.
  EXPECT_EQ(result.kept_database, crashed / "orvenil.db.before-restore-20260101-120000");
  EXPECT_EQ(result.kept_photos, crashed / "photos.before-restore-20260101-120000");
  // SQLite finds a log by the database's name plus "-wal", so the log must be renamed along with
  // the database or the row in it would be lost.
  EXPECT_TRUE(fs::exists(crashed / "orvenil.db.before-restore-20260101-120000-wal"));
  EXPECT_FALSE(fs::exists(crashed / "orvenil.db-wal")) << "an old log beside the restored file would be replayed into it";
  EXPECT_FALSE(fs::exists(crashed / "orvenil.db-shm"));

  EXPECT_EQ(dump_file(crashed / "orvenil.db"), shop_before);
  EXPECT_EQ(test::folder_contents(crashed / "photos"), photos_before);
  EXPECT_EQ(test::read_text(result.kept_photos / "old.jpg"), "old photo");
  {
    // Opening the kept database makes SQLite read its renamed log, which is where the late
    // customer comes from.
    auto kept = db::Connection::open(result.kept_database);
    EXPECT_EQ(test::scalar(kept, "SELECT name FROM customers WHERE id = 'late'"), "In The Log");
  }

  // The same moment again: the first set kept stays, the second gets its own names.
  const auto again = backup::restore_backup(file, crashed, "correct horse", "20260101-120000");
  // The stamped name is already taken, so a number is added instead of overwriting the first kept
  // database.
  EXPECT_EQ(again.kept_database, crashed / "orvenil.db.before-restore-20260101-120000-2");
  EXPECT_TRUE(fs::exists(result.kept_database));
}

TEST_F(Restore, ABadFileOrPasswordChangesNothing) {
  const std::string good = test::read_text(file);
  auto variant = [&](const std::string& name, std::string bytes) {
    const auto p = dir.path() / name;
    test::write_text(p, bytes);
    return p;
  };
  // Inverts one bit, which always changes the byte but keeps the length, so the file differs from
  // the good one in a single place.
  auto flip = [&](std::size_t at) {
    std::string b = good;
    b[at] = static_cast<char>(b[at] ^ 0x20);
    return b;
  };
  // The expected error depends on where the damage sits. A changed salt derives a different key
  // and so looks like a wrong password, while a changed cost, a changed byte in the middle or a
  // missing tail is reported as damage.
  const struct {
    const char* what;
    fs::path file;
    std::string password;
    std::string error;
  } cases[] = {
      {"wrong password", file, "wrong horse", backup::msg::kWrongPassword},
      {"cut short", variant("cut.orvbak", good.substr(0, good.size() * 2 / 3)), "correct horse", backup::msg::kDamaged},
      {"flipped byte in the middle", variant("flip.orvbak", flip(good.size() / 2)), "correct horse", backup::msg::kDamaged},
      {"changed header (salt)", variant("head.orvbak", flip(40)), "correct horse", backup::msg::kWrongPassword},
      {"changed header (cost)", variant("cost.orvbak", flip(20)), "correct horse", backup::msg::kDamaged},
      {"not a backup", variant("notes.txt", "just some notes"), "correct horse", backup::msg::kNotABackup},
      {"no such file", dir.path() / "missing.orvbak", "correct horse",
       fmt::format(backup::msg::kCannotRead, (dir.path() / "missing.orvbak").string(), "No such file or directory")},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(restore_error(c.file, c.password), c.error) << c.what;
    // Checked after each case on the same target, so the first case that alters anything is named
    // in the failure.
    EXPECT_EQ(test::folder_contents(target), target_before) << c.what;
  }
}

TEST_F(Restore, SealedButUnusableContentChangesNothing) {
  // Builds a file that is correctly sealed with a known password, so a refusal must come from its
  // content. Entries pass through the archive writer into the seal writer and end up in `bytes`.
  auto sealed = [&](const std::string& name, const std::vector<std::pair<std::string, std::string>>& entries) {
    const auto p = dir.path() / name;
    std::string bytes;
    backup::SealWriter seal([&](const std::uint8_t* d, std::size_t n) { bytes.append(reinterpret_cast<const char*>(d), n); },
                            "pw-1234", test::fast_sealing());
    backup::ArchiveWriter archive([&](const std::uint8_t* d, std::size_t n) { seal.write(d, n); });
    for (const auto& [entry, content] : entries) archive.add_bytes(entry, {content.begin(), content.end()});
    // The archive is finished first because its output goes through the seal, which has to be open
    // until the last archive byte is written.
    archive.finish();
    seal.finish();
    test::write_text(p, bytes);
    return p;
  };
  // In the last case the database entry is empty too, but the error must name the forbidden path,
  // so that name is refused before the database is judged.
  const struct {
    const char* what;
    fs::path file;
    std::string error_start;
  } cases[] = {
      {"no database", sealed("nodb.orvbak", {{"photos/a.jpg", "a"}}), backup::msg::kNoDatabase},
      {"a database that is not one", sealed("junk.orvbak", {{"orvenil.db", std::string(8192, 'x')}}),
       "The database in the backup fails its integrity check: "},
      {"a file outside the database and photos", sealed("other.orvbak", {{"orvenil.db", ""}, {"etc/profile", "x"}}),
       "The backup file holds a name that cannot be restored: etc/profile"},
  };
  for (const auto& c : cases) {
    // `rfind(..., 0) == 0` means "starts with", which leaves room for the details after the
    // integrity message. The second restore in the message runs only when the check fails.
    EXPECT_EQ(restore_error(c.file, "pw-1234").rfind(c.error_start, 0), 0u) << c.what << ": " << restore_error(c.file, "pw-1234");
    EXPECT_EQ(test::folder_contents(target), target_before) << c.what;
  }
}

TEST_F(Restore, RefusedWhileTheProgramRunsOnTheFolder) {
  // The lock has to stay in a variable for the whole test, as a program would hold it while
  // running. The password below is right, so the lock alone causes the refusal.
  const auto running = backup::DataFolderLock::shared(target);
  ASSERT_TRUE(running);
  EXPECT_EQ(restore_error(file, "correct horse"), fmt::format(backup::msg::kRunning, target.string()));
  EXPECT_EQ(test::folder_contents(target), target_before);
  // And a program does not start while a restore holds the folder.
  const auto restoring = backup::DataFolderLock::exclusive(dir.path() / "other");
  ASSERT_TRUE(restoring);
  EXPECT_FALSE(backup::DataFolderLock::shared(dir.path() / "other"));
}

TEST_F(Restore, TheCommandReadsThePasswordFileAndAnswersWithItsExitCode) {
  // The password is the first line without its line ending, so this file gives "correct horse"
  // although it has a carriage return and a second line.
  test::write_text(dir.path() / "pw-right", "correct horse\r\nsecond line\n");
  test::write_text(dir.path() / "pw-wrong", "wrong horse\n");
  const auto run = [&](const char* pw) {
    return app::run_restore_command({file.string(), "--data-dir", target.string(), "--password-file",
                                     (dir.path() / pw).string()});
  };
  // The wrong password goes first, while the target can still be compared with its snapshot; the
  // successful run then replaces the data. The exit codes are 1 for a failed restore, 0 for
  // success and 2 for unusable arguments.
  EXPECT_EQ(run("pw-wrong"), 1);
  EXPECT_EQ(test::folder_contents(target), target_before);
  EXPECT_EQ(run("pw-right"), 0);
  EXPECT_EQ(dump_file(target / "orvenil.db"), shop_before);
  EXPECT_EQ(app::run_restore_command({"--bogus"}), 2);
}

TEST(RestoreArgs, FileAndFlagsInAnyOrder) {
  using A = app::RestoreArgs;
  // A flag takes its value from the next argument or after "=", and --help needs no file. No file,
  // two files, a flag without its value and an unknown flag are errors.
  const struct {
    std::vector<std::string> args;
    std::optional<A> parsed;  // nothing: an error
  } cases[] = {
      {{"b.orvbak"}, A{"b.orvbak", std::nullopt, std::nullopt, false}},
      {{"--data-dir", "/d", "b.orvbak", "--password-file=/p"}, A{"b.orvbak", "/d", "/p", false}},
      {{"--help"}, A{"", std::nullopt, std::nullopt, true}},
      {{}, std::nullopt},
      {{"a.orvbak", "b.orvbak"}, std::nullopt},
      {{"b.orvbak", "--data-dir"}, std::nullopt},
      {{"b.orvbak", "--serve"}, std::nullopt},
  };
  for (const auto& c : cases) {
    const auto got = app::parse_restore_args(c.args);
    // Stops the test on a mismatch, because std::get below would throw if the result held an error
    // instead of parsed arguments.
    ASSERT_EQ(std::holds_alternative<A>(got), c.parsed.has_value()) << testing::PrintToString(c.args);
    if (!c.parsed) continue;
    const auto& a = std::get<A>(got);
    EXPECT_EQ(a.file, c.parsed->file);
    EXPECT_EQ(a.data_dir, c.parsed->data_dir);
    EXPECT_EQ(a.password_file, c.parsed->password_file);
    EXPECT_EQ(a.help, c.parsed->help);
  }
}

}  // namespace
