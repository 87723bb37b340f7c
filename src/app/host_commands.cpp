#include "app/host_commands.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include <fmt/format.h>

#include "app/app_context.hpp"
#include "core/base64.hpp"
#include "ipc/command_table.hpp"

namespace orv::app {
namespace {

using ipc::ArgKind;
using ipc::Args;
using ipc::CommandContext;
using ipc::Result;

Result greet(CommandContext&, const Args& args) {
  return fmt::format("Hello, {}! You've been greeted by Orvenil.", args.str("name"));
}

// Writes a document the user chose to save. The path comes from the user's own save dialog,
// so it is used as it stands.
Result save_binary_file(CommandContext& ctx, const Args& args) {
  if (!ctx.app.sessions.user_for(args.str("token"))) return Result::fail("Unauthorized");

  auto decoded = base64::decode(args.str("dataBase64"));
  if (auto* err = std::get_if<base64::DecodeError>(&decoded)) {
    return Result::fail("Invalid file data: " + err->message);
  }
  const auto& bytes = std::get<std::vector<std::uint8_t>>(decoded);

  const std::string path = args.str("path");
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
  if (!file) return Result::fail(std::string("Failed to write file: ") + std::strerror(errno));
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size()) {
    return Result::fail(std::string("Failed to write file: ") + std::strerror(errno));
  }
  if (std::fclose(file.release()) != 0) return Result::fail(std::string("Failed to write file: ") + std::strerror(errno));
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
