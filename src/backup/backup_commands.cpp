#include "backup/backup_commands.hpp"

#include <atomic>

#include <fmt/format.h>
#include <sodium.h>

#include "app/app_context.hpp"
#include "auth/identity.hpp"
#include "auth/permissions.hpp"
#include "backup/backup_list.hpp"
#include "backup/backup_writer.hpp"
#include "backup/drive_watcher.hpp"
#include "backup/messages.hpp"
#include "core/local_time.hpp"
#include "core/uuid.hpp"
#include "db/bind.hpp"
#include "ipc/command_table.hpp"
#include "platform/process.hpp"

namespace orv::backup {
namespace {

// One backup at a time: the prompt and the settings screen can both start one.
std::atomic<bool> g_running{false};

struct RunningFlag {
  bool mine;
  RunningFlag() : mine(!g_running.exchange(true)) {}
  ~RunningFlag() {
    if (mine) g_running = false;
  }
};

// The names a backup left out, quoted with their odd characters written out ("a\nb"); the first
// few, then how many more.
std::string skipped_note(const std::vector<std::string>& skipped) {
  if (skipped.empty()) return "";
  constexpr std::size_t kShown = 5;
  std::string names;
  for (std::size_t i = 0; i < skipped.size() && i < kShown; ++i) {
    if (i > 0) names += ", ";
    names += ipc::Json(skipped[i]).dump(-1, ' ', false, ipc::Json::error_handler_t::replace);
  }
  if (skipped.size() > kShown) names += fmt::format(" and {} more", skipped.size() - kShown);
  if (skipped.size() == 1) return fmt::format(msg::kSkippedOne, names);
  return fmt::format(msg::kSkippedMany, skipped.size(), names);
}

// Who may back up: whoever may change the shop's settings.
const auth::Need& backing_up() {
  static const auth::Need need{"settings", "edit"};
  return need;
}

bool may_back_up(app::AppContext& app, const std::string& user_id) {
  return app.db.with(
      [&](db::Connection& conn) { return auth::has_permission(conn, user_id, backing_up().module, backing_up().action); });
}

struct WipeOnExit {
  std::string& secret;
  ~WipeOnExit() { sodium_memzero(secret.data(), secret.size()); }
};

ipc::Result trigger_backup(ipc::CommandContext& ctx, const ipc::Args& args) {
  auth::guard(ctx.app, args.str("token"), backing_up(), msg::kUnauthorized, msg::kDenied);
  std::string password = args.str("password");
  WipeOnExit wipe{password};
  if (character_count(password) < 4) throw CommandError(msg::kShortPassword);

  std::optional<std::filesystem::path> drive;
  try {
    drive = find_backup_drive(*ctx.app.drives);
  } catch (const std::exception&) {
  }
  if (!drive) throw CommandError(msg::kNoDrive);

  RunningFlag running;
  if (!running.mine) throw CommandError(msg::kBusy);

  const std::string created_at = local_timestamp();
  SavedBackup saved;
  try {
    saved = write_backup(ctx.app.db, ctx.app.data_dir, *drive, password, ctx.app.backup_sealing,
                         compact_stamp(created_at));
  } catch (const std::exception& e) {
    throw CommandError(fmt::format(msg::kFailed, e.what()));
  }

  const std::string size = human_size(saved.size_bytes);
  try {
    ctx.app.db.with([&](db::Connection& conn) {
      db::execute(conn,
                  "INSERT INTO backups (id, filename, file_path, backup_type, size_bytes, created_at) "
                  "VALUES (?, ?, ?, ?, ?, ?)",
                  {new_uuid(), saved.filename, saved.file.string(), msg::kBackupType,
                   static_cast<std::int64_t>(saved.size_bytes), created_at});
    });
  } catch (const CommandError& e) {
    throw CommandError(fmt::format(msg::kNotRecorded, saved.file.string(), size, e.what()) +
                       skipped_note(saved.skipped));
  }
  return fmt::format(msg::kSaved, saved.file.string(), size) + skipped_note(saved.skipped);
}

// The marked drive and the backups on it, with what a restore command needs: this program's
// file and its data folder, told only to those who may back up (null for anyone else).
ipc::Result backup_drive_status(ipc::CommandContext& ctx, const ipc::Args& args) {
  const std::string user = auth::user_for_token(ctx.app.sessions, args.str("token"), msg::kUnauthorized);
  const bool trusted = may_back_up(ctx.app, user);
  std::optional<std::filesystem::path> drive;
  try {
    drive = find_backup_drive(*ctx.app.drives);
  } catch (const std::exception&) {
  }
  ipc::Json backups = ipc::Json::array();
  if (drive) {
    try {
      for (const auto& b : list_backups(*drive)) {
        backups.push_back({{"name", b.name},
                           {"path", b.file.string()},
                           {"createdAt", b.created_at},
                           {"sizeBytes", b.size_bytes},
                           {"size", human_size(b.size_bytes)}});
      }
    } catch (const std::filesystem::filesystem_error& e) {
      throw CommandError(fmt::format(msg::kCannotList, (*drive / msg::kBackupFolder).string(), e.code().message()));
    }
  }
  return ipc::Json{{"drive", drive ? ipc::Json(drive->string()) : ipc::Json(nullptr)},
                   {"backups", std::move(backups)},
                   {"program", trusted ? ipc::Json(platform::running_program().string()) : ipc::Json(nullptr)},
                   {"dataDir", trusted ? ipc::Json(std::filesystem::absolute(ctx.app.data_dir).lexically_normal().string())
                                       : ipc::Json(nullptr)}};
}

}  // namespace

std::string human_size(std::uint64_t bytes) {
  if (bytes < 1000) return fmt::format("{} {}", bytes, bytes == 1 ? "byte" : "bytes");
  static constexpr const char* kUnits[] = {"KB", "MB", "GB", "TB"};
  double value = static_cast<double>(bytes) / 1000.0;
  std::size_t unit = 0;
  // 999.96 KB would print as "1000.0 KB": move up a unit before rounding gets there.
  while (value >= 999.95 && unit + 1 < std::size(kUnits)) {
    value /= 1000.0;
    ++unit;
  }
  return fmt::format("{:.1f} {}", value, kUnits[unit]);
}

std::size_t character_count(std::string_view text) {
  std::size_t count = 0;
  for (const char c : text) {
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
  }
  return count;
}

void register_backup_commands(ipc::CommandTable& table) {
  // Key derivation takes a second or more and the drive may be slow: off the command thread,
  // so the counter keeps working. The database copy takes its lock in short steps.
  table.add({"trigger_backup",
             {ipc::required("token", ipc::ArgKind::String), ipc::required("password", ipc::ArgKind::String)},
             trigger_backup, ipc::RunsOn::Device});
  // Lists a drive that may be slow to answer.
  table.add({"backup_drive_status", {ipc::required("token", ipc::ArgKind::String)}, backup_drive_status,
             ipc::RunsOn::Device});
}

}  // namespace orv::backup
