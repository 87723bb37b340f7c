#include "devices/printers/printer_commands.hpp"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <filesystem>

#include "app/app_context.hpp"
#include "app/host_commands.hpp"
#include "core/base64.hpp"
#include "devices/printers/html_print.hpp"
#include "devices/printers/jobs.hpp"
#include "devices/printers/messages.hpp"
#include "devices/printers/routes.hpp"
#include "devices/printers/text.hpp"
#include "ipc/command_table.hpp"
#include "platform/cups_printers.hpp"

namespace orv::devices::printers {
namespace {

using ipc::ArgKind;
using ipc::Args;
using ipc::CommandContext;
using ipc::Result;

// The user's temporary folder; the system's text when there is none.
std::variant<std::filesystem::path, std::string> temp_folder() {
  std::error_code ec;
  auto dir = std::filesystem::temp_directory_path(ec);
  if (ec) return ec.message();
  return dir;
}

// Only a port the listing shows: a path to any other device (a terminal, a disk) is refused.
std::optional<std::string> unlisted_port(CommandContext& ctx, const std::string& port) {
  const auto found = ctx.app.serial_ports();
  if (found.error) return text(msg::kListPortsFailed, *found.error);
  if (std::find(found.ports.begin(), found.ports.end(), port) == found.ports.end()) {
    return text(msg::kNotASerialPort, port);
  }
  return std::nullopt;
}

Result print_receipt_command(CommandContext& ctx, const Args& args) {
  const std::string port = args.str("portName");
  if (auto refused = unlisted_port(ctx, port)) return Result::fail(*refused);
  return print_receipt(port, args.str("receiptText"));
}

Result print_raw_command(CommandContext& ctx, const Args& args) {
  const RawTarget target = decode_raw_target(args.command(), args.json("target"));
  if (const auto* t = std::get_if<SerialTarget>(&target)) {
    if (auto refused = unlisted_port(ctx, t->port)) return Result::fail(*refused);
  }
  const auto decoded = base64::decode(args.str("dataBase64"));
  if (const auto* err = std::get_if<base64::DecodeError>(&decoded)) {
    return Result::fail(text(msg::kInvalidData, err->message));
  }
  const auto& data = std::get<std::vector<std::uint8_t>>(decoded);
  const std::string_view bytes(reinterpret_cast<const char*>(data.data()), data.size());

  if (const auto* t = std::get_if<NetworkTarget>(&target)) return send_network(*t, bytes);
  if (const auto* t = std::get_if<SerialTarget>(&target)) return send_serial(*t, bytes);
  auto dir = temp_folder();
  if (const auto* err = std::get_if<std::string>(&dir)) return Result::fail(text(msg::kPrepareFailed, *err));
  platform::CupsPrinters printers;
  return send_system(printers, std::get<SystemTarget>(target), bytes, std::get<std::filesystem::path>(dir));
}

Result print_html_command(CommandContext& ctx, const Args& args) {
  const HtmlJob job = decode_html_job(args.command(), args.json("job"));
  auto dir = temp_folder();
  if (const auto* err = std::get_if<std::string>(&dir)) return Result::fail(text(msg::kPrepareFailed, *err));
  const auto printer = ctx.app.html_printer;  // a copy: the shell may not go away under a job
  return print_html(printer.get(), job, std::get<std::filesystem::path>(dir));
}

// The same document as print_html, printed by the desktop's print engine into a PDF file the
// user chose in the save dialog, so the invoice's text stays text.
Result print_to_pdf_command(CommandContext& ctx, const Args& args) {
  const std::filesystem::path path = args.str("path");
  if (auto refused = app::refused_save_target(ctx.app, path)) return Result::fail(*refused);
  // The print engine follows links: a link planted at the chosen name would send the PDF elsewhere.
  std::error_code ec;
  if (std::filesystem::is_symlink(std::filesystem::symlink_status(path, ec))) {
    return Result::fail(text(msg::kPrepareFailed, "the chosen file is a link to another file"));
  }
  HtmlJob job = decode_html_job(args.command(), args.json("job"));
  job.printer.reset();
  job.copies = 1;
  job.pdf_file = path;
  auto dir = temp_folder();
  if (const auto* err = std::get_if<std::string>(&dir)) return Result::fail(text(msg::kPrepareFailed, *err));
  const auto printer = ctx.app.html_printer;
  auto printed = print_html(printer.get(), job, std::get<std::filesystem::path>(dir));
  if (!printed.ok()) return printed;
  return nullptr;
}

}  // namespace

// All of them wait on devices, so they run on the device pool: a printer that is off never holds
// up the counter.
void register_printer_commands(ipc::CommandTable& table) {
  table.add({"get_printers", {}, [](CommandContext&, const Args&) { return list_ports(); }, ipc::RunsOn::Device});
  table.add({"list_system_printers", {},
             [](CommandContext&, const Args&) {
               platform::CupsPrinters printers;
               return list_printers(printers);
             },
             ipc::RunsOn::Device});
  table.add({"print_receipt",
             {ipc::required("portName", ArgKind::String), ipc::required("receiptText", ArgKind::String)},
             print_receipt_command,
             ipc::RunsOn::Device});
  table.add({"print_raw",
             {ipc::required("target", ArgKind::Object), ipc::required("dataBase64", ArgKind::String)},
             print_raw_command,
             ipc::RunsOn::Device});
  table.add({"print_html", {ipc::required("job", ArgKind::Object)}, print_html_command, ipc::RunsOn::Device});
  table.add({"print_to_pdf",
             {ipc::required("path", ArgKind::String), ipc::required("job", ArgKind::Object)},
             print_to_pdf_command,
             ipc::RunsOn::Device});
}

}  // namespace orv::devices::printers
