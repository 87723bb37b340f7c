#pragma once

namespace orv::backup::msg {

inline constexpr const char* kUnauthorized = "Unauthorized";
// A backup holds every PIN hash, PAN and the audit log: only those who may change settings make one.
inline constexpr const char* kDenied = "UNAUTHORIZED_IPC_CALL: You do not have permission to back up the shop's data.";
inline constexpr const char* kShortPassword = "The backup password must be at least 4 characters.";
inline constexpr const char* kNoDrive = "No backup drive found. Plug in the USB drive marked for Orvenil backups.";
inline constexpr const char* kBusy = "A backup is already running. Wait for it to finish, then try again.";
// "Backup saved to <path> (<size>)"
inline constexpr const char* kSaved = "Backup saved to {} ({})";
// The reason follows.
inline constexpr const char* kFailed = "Backup failed: {}. Nothing was saved.";
inline constexpr const char* kNotRecorded = "Backup saved to {} ({}), but it could not be recorded in the backup list: {}";
// After kSaved: files of the photos folder whose names a backup cannot hold (a line feed, a
// backslash), left out so that the rest is saved. The count and the names follow.
inline constexpr const char* kSkippedOne = ". 1 file was left out because its name cannot go into a backup: {}.";
inline constexpr const char* kSkippedMany = ". {} files were left out because their names cannot go into a backup: {}.";

// The backups on the drive; the drive's folder and the system's reason follow.
inline constexpr const char* kCannotList = "Cannot read the backups on {}: {}";

// Reading a backup file.
inline constexpr const char* kNotABackup = "This file is not an Orvenil backup.";
inline constexpr const char* kNewerFormat = "This backup was made by a newer version of Orvenil (file format {}); update Orvenil to restore it.";
inline constexpr const char* kWrongPassword = "The password is wrong, or the backup file is damaged.";
inline constexpr const char* kDamaged = "The backup file is damaged or incomplete: it fails its integrity check.";
inline constexpr const char* kNoDatabase = "The backup file holds no database.";
inline constexpr const char* kBadDatabase = "The database in the backup fails its integrity check: {}";

// Restoring.
inline constexpr const char* kRunning =
    "Orvenil is running on the data folder {}. Close it, then run the restore again.";
inline constexpr const char* kCannotRead = "Cannot read the backup file {}: {}";

// Marks the drive that backups go to; a file or a folder at the top of the drive.
inline constexpr const char* kMarker = ".orvenil_backup_target";
inline constexpr const char* kBackupFolder = "OrvenilBackups";
inline constexpr const char* kBackupType = "usb-encrypted";

}  // namespace orv::backup::msg
