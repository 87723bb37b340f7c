/*
 * Tests the trigger_backup command from its refusals to the finished file on a drive. Each test
 * makes folders that stand for drives, tells the fake drive list which are mounted and removable,
 * and calls the command. It then looks at the answer, the drive, the data folder and the backups
 * table, which have to agree. One test calls write_backup directly, because it needs to choose the
 * time stamp.
 */
#include <sys/resource.h>

#include <cctype>
#include <csignal>
#include <functional>

#include <gtest/gtest.h>

#include "backup/backup_commands.hpp"
#include "backup/backup_writer.hpp"
#include "backup/messages.hpp"
#include "backup/restore.hpp"
#include "backup_support.hpp"
#include "db/bind.hpp"
#include "db_support.hpp"

using namespace orv;
namespace fs = std::filesystem;

namespace {

// Does `text` follow `shape`, where '#' stands for any digit?
bool shaped(const std::string& text, const std::string& shape) {
  // Checked first, so that the loop can index both strings by the same position.
  if (text.size() != shape.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // The cast matters: isdigit is undefined for a negative char, which a byte above 127 can be.
    if (shape[i] == '#' ? !std::isdigit(static_cast<unsigned char>(text[i])) : text[i] != shape[i]) return false;
  }
  return true;
}

class TriggerBackup : public test::BackupTest {};

TEST_F(TriggerBackup, RefusesBeforeTouchingAnyDrive) {
  // A usable drive is present, so none of the refusals can be put down to a missing one, and a
  // backup folder made too early would show at the end.
  const auto marked = drive("stick", true);
  drives->set({{marked, true}});
  // The order of checks is part of the test: a cashier with a short password is told of the
  // missing right, not of the password. The six-byte password has three characters, and characters
  // are what count.
  const struct {
    const char* what;
    ipc::Json args;
    std::string error;
  } cases[] = {
      {"no session", {{"token", "nobody"}, {"password", "long enough"}}, backup::msg::kUnauthorized},
      {"a cashier, who may not change settings", {{"token", cashier}, {"password", "long enough"}}, backup::msg::kDenied},
      {"a cashier with a short password", {{"token", cashier}, {"password", "abc"}}, backup::msg::kDenied},
      {"three characters", {{"token", token}, {"password", "abc"}}, backup::msg::kShortPassword},
      {"three characters in six bytes", {{"token", token}, {"password", "äöü"}}, backup::msg::kShortPassword},
      {"empty", {{"token", token}, {"password", ""}}, backup::msg::kShortPassword},
  };
  for (const auto& c : cases) {
    const auto answer = call("trigger_backup", c.args);
    ASSERT_FALSE(answer.ok()) << c.what;
    EXPECT_EQ(answer.error(), c.error) << c.what;
  }
  EXPECT_FALSE(fs::exists(marked / "OrvenilBackups"));
}

TEST_F(TriggerBackup, NeedsAMarkedRemovableDrive) {
  const auto marked = drive("marked", true);
  // No drive at all, a removable one without the mark, and a marked one that is not removable:
  // both properties are needed together.
  const std::vector<std::vector<platform::MountedDrive>> setups = {
      {}, {{drive("plain", false), true}}, {{marked, false}}};
  for (const auto& setup : setups) {
    drives->set(setup);
    // Four characters is the shortest password accepted, so the refusal is about the drive.
    const auto answer = backup("four");
    ASSERT_FALSE(answer.ok());
    EXPECT_EQ(answer.error(), backup::msg::kNoDrive);
  }
  EXPECT_FALSE(fs::exists(marked / "OrvenilBackups"));
}

TEST_F(TriggerBackup, SavesASealedFileOnTheDriveAndRecordsIt) {
  const auto stick = drive("stick", true);
  // The unmarked drive comes first in the list, so taking simply the first removable one would
  // fail here.
  drives->set({{drive("plain", false), true}, {stick, true}});
  const auto answer = backup("four");
  ASSERT_TRUE(answer.ok()) << answer.error();

  const auto folder = stick / "OrvenilBackups";
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(folder)) files.push_back(e.path());
  ASSERT_EQ(files.size(), 1u) << "no temporary file left";
  const auto file = files[0];
  EXPECT_TRUE(shaped(file.filename().string(), "orvenil-########-######.orvbak")) << file;
  const auto size = fs::file_size(file);
  EXPECT_EQ(answer.value(), "Backup saved to " + file.string() + " (" + backup::human_size(size) + ")");
  EXPECT_EQ(test::read_text(file).substr(0, 8), "ORVENBAK");

  const auto row = app->db.with([](db::Connection& c) {
    return test::rows(c, "SELECT id, filename, file_path, backup_type, size_bytes, created_at FROM backups");
  });
  ASSERT_EQ(row.size(), 1u);
  // 36 characters is the length of a UUID written with its hyphens.
  EXPECT_EQ(row[0]["id"].get<std::string>().size(), 36u);
  EXPECT_EQ(row[0]["filename"], file.filename().string());
  EXPECT_EQ(row[0]["file_path"], file.string());
  EXPECT_EQ(row[0]["backup_type"], "usb-encrypted");
  EXPECT_EQ(row[0]["size_bytes"], size);
  // For 2026-03-14T09:30:05 the pieces taken below join to 20260314-093005, which are the 15
  // characters after the 8 of "orvenil-" in the file name.
  const std::string created = row[0]["created_at"];
  EXPECT_TRUE(shaped(created, "####-##-##T##:##:##")) << created;
  // The file name carries the same moment.
  EXPECT_EQ(file.filename().string().substr(8, 15),
            created.substr(0, 4) + created.substr(5, 2) + created.substr(8, 2) + "-" + created.substr(11, 2) +
                created.substr(14, 2) + created.substr(17, 2));

  // Nothing of the work stays in the data folder.
  for (const auto& e : fs::directory_iterator(dir.path() / "data")) {
    // rfind with position 0 asks whether the name starts with orvenil.db, which also lets SQLite's
    // -wal and -shm files pass.
    EXPECT_EQ(e.path().filename().string().rfind("orvenil.db", 0), 0u) << e.path();
  }
}

TEST_F(TriggerBackup, AFailedBackupLeavesNothingBehindAndSaysWhy) {
  const struct {
    const char* what;
    // Runs after the drive is mounted and just before the backup, and leaves its obstacle in
    // place.
    std::function<void(const fs::path& stick)> spoil;
    std::string reason;
  } cases[] = {
      {"a file where the backup folder goes",
       [](const fs::path& stick) { test::write_text(stick / "OrvenilBackups", "in the way"); }, "OrvenilBackups"},
      // Found only after the database copy is made and the file is half written: the drive
      // takes no more than 4 MB, and one photo is 8 MB.
      {"a drive that fills up",
       [this](const fs::path&) {
         // Written before the limit drops, since 8 MB would not fit under it. Passing the limit
         // raises SIGXFSZ, which ends the process by default; with the signal ignored the write
         // fails with an error that the backup can report.
         test::write_text(app->data_dir / "photos" / "items" / "big.webp", std::string(8 << 20, 'p'));
         ::signal(SIGXFSZ, SIG_IGN);
         rlimit small{};
         ::getrlimit(RLIMIT_FSIZE, &small);
         small.rlim_cur = 4 << 20;  // the soft limit only: it is put back below
         ::setrlimit(RLIMIT_FSIZE, &small);
       },
       "cannot write to the backup drive"},
  };
  // Read before any case runs and put back right after each backup. It has to come before the
  // assertions: a failed ASSERT leaves the function, and the rest of the test program would go on
  // with the small limit.
  rlimit unlimited{};
  ::getrlimit(RLIMIT_FSIZE, &unlimited);
  for (const auto& c : cases) {
    const auto stick = drive(std::string("stick-") + c.what, true);
    drives->set({{stick, true}});
    c.spoil(stick);
    const auto answer = backup("four");
    ::setrlimit(RLIMIT_FSIZE, &unlimited);
    ASSERT_FALSE(answer.ok()) << c.what;
    EXPECT_EQ(answer.error().rfind("Backup failed: ", 0), 0u) << answer.error();
    EXPECT_NE(answer.error().find(c.reason), std::string::npos) << answer.error();
    // 18 is the length of "Nothing was saved."
    EXPECT_EQ(answer.error().substr(answer.error().size() - 18), "Nothing was saved.") << answer.error();
    // In the first case this path is the file put in the way, so only the drive that fills up is
    // checked for a half-written file.
    if (fs::is_directory(stick / "OrvenilBackups")) {
      EXPECT_TRUE(fs::is_empty(stick / "OrvenilBackups")) << c.what;
    }
    for (const auto& e : fs::directory_iterator(app->data_dir)) {
      // The photos folder is the test's own, made by the second case. Anything else beside the
      // database would be a left-over working file.
      const auto name = e.path().filename().string();
      EXPECT_TRUE(name.rfind("orvenil.db", 0) == 0 || name == "photos") << c.what << ": " << name;
    }
  }
  // A failed backup must not be listed as one.
  const auto count = app->db.with([](db::Connection& c) { return test::scalar(c, "SELECT count(*) FROM backups"); });
  EXPECT_EQ(count, 0);
}

TEST_F(TriggerBackup, AFileWhoseNameCannotTravelIsLeftOutAndTheRestSaved) {
  const auto stick = drive("stick", true);
  drives->set({{stick, true}});
  const auto photos = app->data_dir / "photos";
  test::write_text(photos / "items" / "itm_1.webp", "ring");
  test::write_text(photos / "items" / "itm\n2.webp", "line feed");  // as an unchecked item id once made
  // A backslash is one of the characters that safe_relative_path refuses, as is the line feed
  // above.
  test::write_text(photos / "odd\\name.jpg", "backslash");
  test::write_text(photos / "items" / "z-last.webp", "chain");

  const auto answer = backup("four");
  ASSERT_TRUE(answer.ok()) << answer.error();
  fs::path file;
  for (const auto& e : fs::directory_iterator(stick / "OrvenilBackups")) file = e.path();
  // The message shows the names escaped, so the line feed appears as \n and the backslash doubled,
  // and the text stays on one line.
  EXPECT_EQ(answer.value(), "Backup saved to " + file.string() + " (" + backup::human_size(fs::file_size(file)) +
                                "). 2 files were left out because their names cannot go into a backup: "
                                "\"photos/items/itm\\n2.webp\", \"photos/odd\\\\name.jpg\".");
  EXPECT_EQ(app->db.with([](db::Connection& c) { return test::scalar(c, "SELECT count(*) FROM backups"); }), 1);

  // The backup restores with everything else.
  const auto restored = dir.path() / "restored";
  // Two photos: itm_1.webp and z-last.webp. The files left out must not be counted.
  EXPECT_EQ(backup::restore_backup(file, restored, "four", "20260314-093005").photo_count, 2u);
  EXPECT_EQ(test::folder_contents(restored / "photos"),
            (std::map<std::string, std::string>{
                {"items", "<folder>"}, {"items/itm_1.webp", "ring"}, {"items/z-last.webp", "chain"}}));

  // One left out is named alone.
  fs::remove(photos / "odd\\name.jpg");
  const auto again = backup("four");
  ASSERT_TRUE(again.ok()) << again.error();
  // Only the end of the answer is compared, as the file name and size before it differ from run to
  // run. The wording changes to the singular.
  const std::string one = ". 1 file was left out because its name cannot go into a backup: \"photos/items/itm\\n2.webp\".";
  const std::string text = again.value().get<std::string>();
  ASSERT_GE(text.size(), one.size());
  EXPECT_EQ(text.substr(text.size() - one.size()), one) << text;
}

TEST_F(TriggerBackup, TwoBackupsInOneSecondKeepBothFiles) {
  const auto stick = drive("stick", true);
  std::vector<std::string> names;
  for (int i = 0; i < 3; ++i) {
    // The fixed stamp puts all three in the same second, which real time could not promise. The
    // first name has no suffix and the next two get -2 and -3, so no earlier file is overwritten.
    names.push_back(backup::write_backup(app->db, app->data_dir, stick, "four", test::fast_sealing(), "20260314-093005")
                        .filename);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"orvenil-20260314-093005.orvbak", "orvenil-20260314-093005-2.orvbak",
                                             "orvenil-20260314-093005-3.orvbak"}));
}

}  // namespace
