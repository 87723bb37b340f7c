/*
 * Offers two host commands, a greeting and the saving of a document to disk. A save runs through a
 * fixed chain: session token, then target path, then base64 decoding, then the write, and the
 * first step that fails answers with a text from messages.hpp. The target check depends on the
 * save_targets state in AppContext, which has to hold the chosen path before the command arrives.
 */
#include "app/host_commands.hpp"

#include <fcntl.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include <fmt/format.h>

#include "app/app_context.hpp"
#include "app/messages.hpp"
#include "core/base64.hpp"
#include "ipc/command_table.hpp"
#include "platform/file_io.hpp"

namespace orv::app {
namespace {

using ipc::ArgKind;
using ipc::Args;
using ipc::CommandContext;
using ipc::Result;

Result greet(CommandContext&, const Args& args) {
  return fmt::format("Hello, {}! You've been greeted by Orvenil.", args.str("name"));
}

// Compares whole path components after links and ".." are resolved, so /a/data2/x is not taken to
// be inside /a/data, as a plain text prefix test would have it. The folder itself counts as
// inside. weakly_canonical is used because the file to be saved need not exist yet.
bool inside(const std::filesystem::path& path, const std::filesystem::path& folder) {
  std::error_code ec;
  const auto p = std::filesystem::weakly_canonical(path, ec);
  if (ec) return false;
  const auto f = std::filesystem::weakly_canonical(folder, ec);
  if (ec) return false;
  auto [end, _] = std::mismatch(f.begin(), f.end(), p.begin(), p.end());
  return end == f.end();
}

}  // namespace

std::optional<const char*> refused_save_target(const AppContext& app, const std::filesystem::path& path) {
  if (!app.save_targets.has_dialogs()) return msg::kSaveNeedsDesktop;
  // A relative path is refused outright, since its meaning would depend on the working directory
  // of the process.
  if (!path.is_absolute() || !app.save_targets.approved(path)) return msg::kSaveNotChosen;
  if (inside(path, app.data_dir)) return msg::kSaveInsideData;
  return std::nullopt;
}

namespace {

// Writes a document the user chose to save: only to a file picked in this run's save dialog,
// never into the data folder, never through a link planted at the file's name.
Result save_binary_file(CommandContext& ctx, const Args& args) {
  if (!ctx.app.sessions.user_for(args.str("token"))) return Result::fail(msg::kUnauthorized);
  const std::filesystem::path path = args.str("path");
  if (auto refused = refused_save_target(ctx.app, path)) return Result::fail(*refused);

  // Decoding comes before the open because O_TRUNC empties an existing file: malformed base64
  // leaves that file as it was.
  auto decoded = base64::decode(args.str("dataBase64"));
  if (auto* err = std::get_if<base64::DecodeError>(&decoded)) return Result::fail(msg::kInvalidData + err->message);
  const auto& bytes = std::get<std::vector<std::uint8_t>>(decoded);
  try {
    auto fd = platform::open_file(path, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW, 0644);
    platform::write_all(fd.get(), bytes.data(), bytes.size());
    fd.close();
  } catch (const std::system_error& e) {
    return Result::fail(msg::kWriteFailed + e.code().message());
  }
  return nullptr;
}

}  // namespace

void register_host_commands(ipc::CommandTable& table) {
  table.add({"greet", {ipc::required("name", ArgKind::String)}, greet, ipc::RunsOn::Ui, ipc::Access::Open});
  table.add({"save_binary_file",
             {ipc::required("token", ArgKind::String), ipc::required("path", ArgKind::String),
              ipc::required("dataBase64", ArgKind::String)},
             save_binary_file});
}

}  // namespace orv::app
