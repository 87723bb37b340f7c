/*
 * Checks how backups on a removable drive are recognised and reported, from the name parser and
 * the drive lister up to the backup_drive_status command. The command tests share a fixture: they
 * create folders that stand for drives, hand them to `drives->set`, plant small files in the
 * backup folder and then read the JSON answer. The order matters, because an answer reflects the
 * drives and files in place when the command runs. Having no drive or no backups counts as a
 * successful, empty answer, while a bad session is an error.
 */
#include <gtest/gtest.h>

#include "backup/backup_commands.hpp"
#include "backup/backup_list.hpp"
#include "backup/backup_writer.hpp"
#include "backup/messages.hpp"
#include "backup_support.hpp"

using namespace orv;
namespace fs = std::filesystem;

namespace {

// A name without a suffix is copy 1 and written suffixes start at 2, so "-1" is refused rather
// than read as a second spelling of the first copy. For example, "20260314-093005-12" gives
// 2026-03-14T09:30:05 and copy 12. Whatever does not fit the whole pattern, including a trailing
// ".txt", gives nullopt instead of a partial result.
TEST(BackupNames, TheWritersNamesGiveTheirMomentAndCopy) {
  using Moment = std::optional<std::pair<std::string, unsigned>>;
  const struct {
    const char* name;
    Moment expected;
  } cases[] = {
      {"orvenil-20260314-093005.orvbak", std::make_pair("2026-03-14T09:30:05", 1u)},
      {"orvenil-20260314-093005-2.orvbak", std::make_pair("2026-03-14T09:30:05", 2u)},
      {"orvenil-20260314-093005-12.orvbak", std::make_pair("2026-03-14T09:30:05", 12u)},
      {"orvenil-20260314-093005-1.orvbak", std::nullopt},
      {"orvenil-20260314-093005-.orvbak", std::nullopt},
      {"orvenil-20260314-093005-x.orvbak", std::nullopt},
      {"orvenil-2026031-093005.orvbak", std::nullopt},
      {"orvenil-20260314_093005.orvbak", std::nullopt},
      {"orvenil-20260314-093005.orvbak.txt", std::nullopt},
      {"shop-20260314-093005.orvbak", std::nullopt},
      {"monday.orvbak", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(backup::backup_name_moment(c.name), c.expected) << c.name;
}

TEST(ListedDrives, EveryLineIsARemovableDriveReadAgainEachTime) {
  test::TempDir dir;
  const auto list = dir.path() / "drives.txt";
  const auto lister = platform::listed_drive_lister(list);
  EXPECT_TRUE(lister->list().empty()) << "no file: no drives";

  // Three lines must give two drives: the carriage return is stripped from the first, the empty
  // line is skipped, and the space inside the last path is kept.
  test::write_text(list, "/media/one\r\n\n/media/with blank\n");
  const auto drives = lister->list();
  ASSERT_EQ(drives.size(), 2u);
  EXPECT_EQ(drives[0].mount_point, "/media/one");
  EXPECT_EQ(drives[1].mount_point, "/media/with blank");
  EXPECT_TRUE(drives[0].removable && drives[1].removable);

  // The same lister object is asked again after the file is gone, so a list remembered from the
  // earlier call would fail here.
  fs::remove(list);
  EXPECT_TRUE(lister->list().empty()) << "unplugged";
}

class BackupDriveStatus : public test::BackupTest {
 protected:
  ipc::Result status(const std::string& with_token) { return call("backup_drive_status", {{"token", with_token}}); }

  // A file that begins like a backup, under the drive's backup folder.
  fs::path fake_backup(const fs::path& stick, const std::string& name, std::size_t size = 100) {
    const auto file = stick / backup::msg::kBackupFolder / name;
    // `size` is the length of the whole file: the 8 bytes of the mark plus filler, so 120 writes
    // 112 filler bytes. It must be at least 8, since the unsigned subtraction would wrap below
    // that.
    test::write_text(file, "ORVENBAK" + std::string(size - 8, 'x'));
    return file;
  }
};

TEST_F(BackupDriveStatus, RefusesWithoutASession) {
  // A usable drive is present, so a refusal can come from nothing but the token.
  drives->set({{drive("stick", true), true}});
  for (const std::string bad : {"", "nobody"}) {
    const auto answer = status(bad);
    ASSERT_FALSE(answer.ok());
    EXPECT_EQ(answer.error(), backup::msg::kUnauthorized);
  }
}

TEST_F(BackupDriveStatus, WithoutAMarkedDriveThereIsNoneAndNoBackups) {
  const auto unmarked = drive("plain", false);
  fake_backup(unmarked, "orvenil-20260314-093005.orvbak");
  // The setups are no drive at all, a removable drive without the marker file, and a marked drive
  // that is not removable. The unmarked one even holds a backup, which must not show up.
  const std::vector<std::vector<platform::MountedDrive>> setups = {
      {}, {{unmarked, true}}, {{drive("fixed", true), false}}};
  for (const auto& setup : setups) {
    drives->set(setup);
    const auto answer = status(token);
    ASSERT_TRUE(answer.ok()) << answer.error();
    EXPECT_TRUE(answer.value()["drive"].is_null());
    EXPECT_EQ(answer.value()["backups"], ipc::Json::array());
  }
}

TEST_F(BackupDriveStatus, NamesWhatARestoreCommandNeedsOnlyToThoseWhoMayBackUp) {
  const auto stick = drive("stick", true);
  drives->set({{stick, true}});
  fake_backup(stick, "orvenil-20260314-093005.orvbak");
  const auto answer = status(token);
  ASSERT_TRUE(answer.ok()) << answer.error();
  const fs::path program = answer.value()["program"].get<std::string>();
  EXPECT_TRUE(program.is_absolute()) << program;
  // Compares file identity rather than path text, so a symlink or another spelling of the same
  // program still matches.
  EXPECT_TRUE(fs::equivalent(program, "/proc/self/exe")) << program;
  const fs::path data_dir = answer.value()["dataDir"].get<std::string>();
  EXPECT_TRUE(data_dir.is_absolute());
  EXPECT_TRUE(fs::equivalent(data_dir, app->data_dir));

  // A cashier sees the drive and its backups, but not where the program and the data live.
  const auto staff = status(cashier);
  ASSERT_TRUE(staff.ok()) << staff.error();
  EXPECT_TRUE(staff.value()["program"].is_null());
  EXPECT_TRUE(staff.value()["dataDir"].is_null());
  // The cashier's answer is compared with the owner's, and the size check below keeps two empty
  // lists from passing as equal.
  EXPECT_EQ(staff.value()["drive"], answer.value()["drive"]);
  EXPECT_EQ(staff.value()["backups"], answer.value()["backups"]);
  EXPECT_EQ(staff.value()["backups"].size(), 1u);
}

TEST_F(BackupDriveStatus, ListsTheBackupsOnTheDriveNewestFirst) {
  const auto stick = drive("stick", true);
  // The unmarked drive comes first, so taking the first removable drive without looking for its
  // marker would fail.
  drives->set({{drive("other", false), true}, {stick, true}});
  // One made by the writer itself, the others shaped like its files.
  const auto made = backup::write_backup(app->db, app->data_dir, stick, "four", test::fast_sealing(), "20260314-093005");
  fake_backup(stick, "orvenil-20260314-093005-2.orvbak", 120);
  fake_backup(stick, "orvenil-20260314-093005-10.orvbak", 140);
  fake_backup(stick, "orvenil-20251231-235959.orvbak", 2500);
  fake_backup(stick, "orvenil-20260401-080000.orvbak", 1500000);

  const auto answer = status(token);
  ASSERT_TRUE(answer.ok()) << answer.error();
  EXPECT_EQ(answer.value()["drive"], stick.string());
  std::vector<std::string> names;
  for (const auto& b : answer.value()["backups"]) names.push_back(b["name"]);
  // Files of the same moment are ordered by copy number, highest first. The number must be
  // compared as a number: as text, "-2" would rank above "-10".
  EXPECT_EQ(names, (std::vector<std::string>{"orvenil-20260401-080000.orvbak", "orvenil-20260314-093005-10.orvbak",
                                             "orvenil-20260314-093005-2.orvbak", "orvenil-20260314-093005.orvbak",
                                             "orvenil-20251231-235959.orvbak"}));
  const auto& newest = answer.value()["backups"][0];
  EXPECT_EQ(newest["path"], (stick / "OrvenilBackups" / "orvenil-20260401-080000.orvbak").string());
  EXPECT_EQ(newest["createdAt"], "2026-04-01T08:00:00");
  EXPECT_EQ(newest["sizeBytes"], 1500000);
  // Sizes are shown in decimal units: 1500000 / 1000000 is 1.5, where binary units would give
  // about 1.4.
  EXPECT_EQ(newest["size"], "1.5 MB");
  // Index 3 is the file the writer made: without a suffix it is copy 1, so it follows copies 10
  // and 2 of the same second.
  const auto& real = answer.value()["backups"][3];
  EXPECT_EQ(real["path"], made.file.string());
  EXPECT_EQ(real["createdAt"], "2026-03-14T09:30:05");
  EXPECT_EQ(real["sizeBytes"], made.size_bytes);
}

TEST_F(BackupDriveStatus, PassesOverWhatIsNotABackup) {
  const auto stick = drive("stick", true);
  drives->set({{stick, true}});
  const auto folder = stick / "OrvenilBackups";
  // The one properly named file that must survive. Each entry planted next breaks one condition,
  // such as the extension, the leading mark, the finished name or being a regular file.
  const auto kept = fake_backup(stick, "orvenil-20260314-093005.orvbak");
  test::write_text(folder / "notes.txt", "ORVENBAK but not named as a backup");
  test::write_text(folder / "orvenil-20260315-093005.orvbak", "PK\x03\x04 a zip file named like a backup");
  test::write_text(folder / "orvenil-20260316-093005.orvbak", "ORVEN");  // shorter than the mark
  test::write_text(folder / ".orvenil-20260317-093005.orvbak.partial", "ORVENBAK still being written");
  fake_backup(stick, ".orvenil-20260318-093005.orvbak");
  fs::create_directories(folder / "orvenil-20260319-093005.orvbak");
  // The link leads to a valid backup, so checking content alone would list the same backup twice.
  fs::create_symlink(kept, folder / "orvenil-20260320-093005.orvbak");
  // A backup the shop renamed is still one; its moment is the file's.
  const auto renamed = fake_backup(stick, "before GST change.orvbak");
  const auto when = fs::file_time_type::clock::now() - std::chrono::hours(24 * 400);
  // Set after the file is written, because writing stamps it with the current time. The name
  // yields no moment, so this time supplies createdAt.
  fs::last_write_time(renamed, when);

  const auto answer = status(token);
  ASSERT_TRUE(answer.ok()) << answer.error();
  const auto& backups = answer.value()["backups"];
  ASSERT_EQ(backups.size(), 2u) << backups.dump();
  EXPECT_EQ(backups[0]["name"], "orvenil-20260314-093005.orvbak");
  EXPECT_EQ(backups[1]["name"], "before GST change.orvbak");
  const std::string created = backups[1]["createdAt"];
  EXPECT_LT(created, "2026-03-14T09:30:05");
  // Nineteen characters is the length of "2026-03-14T09:30:05", so a moment taken from the file
  // has the same form as one taken from a name.
  EXPECT_EQ(created.size(), 19u) << created;
}

TEST_F(BackupDriveStatus, AMarkedDriveWithoutBackupsListsNone) {
  const auto stick = drive("stick", true);
  drives->set({{stick, true}});
  auto answer = status(token);
  ASSERT_TRUE(answer.ok()) << answer.error();
  EXPECT_EQ(answer.value()["drive"], stick.string());
  EXPECT_EQ(answer.value()["backups"], ipc::Json::array());

  // A plain file now sits at the folder's path, and trying to list it must end in an empty list
  // rather than an error.
  test::write_text(stick / "OrvenilBackups", "a file where the folder goes");
  answer = status(token);
  ASSERT_TRUE(answer.ok()) << answer.error();
  EXPECT_EQ(answer.value()["backups"], ipc::Json::array());
}

}  // namespace
