#include <variant>

#include "core/uuid.hpp"
#include "devices/printers/messages.hpp"
#include "devices/printers/routes.hpp"
#include "devices/printers/temp_file.hpp"
#include "devices/printers/text.hpp"
#include "devices/scanner/text.hpp"
#include "platform/cups_printers.hpp"

namespace orv::devices::printers {

ipc::Result send_system(platform::SystemPrinters& printers, const SystemTarget& target, std::string_view bytes,
                        const std::filesystem::path& temp_dir) {
  auto written = TempFile::write(temp_dir / ("orvenil-label-" + new_uuid() + ".prn"), bytes);
  if (auto* err = std::get_if<std::string>(&written)) return ipc::Result::fail(text(msg::kPrepareFailed, *err));
  using Status = platform::RawJobOutcome::Status;
  platform::RawJobOutcome outcome;
  {
    const auto file = std::get<TempFile>(std::move(written));
    outcome = printers.print_raw_file(target.printer, msg::kLabelJobTitle, file.path());
  }  // the data file is gone before the answer, whatever it is
  switch (outcome.status) {
    case Status::Sent: return text(msg::kSentTo, target.printer);
    case Status::Unreachable: return ipc::Result::fail(text(msg::kStartFailed, outcome.error));
    case Status::NoSuchPrinter:
      return ipc::Result::fail(text(msg::kJobFailed, target.printer, text(msg::kPrinterNotFound, target.printer)));
    case Status::Refused: break;
  }
  return ipc::Result::fail(text(msg::kJobFailed, target.printer, scanner::trim_blanks(outcome.error)));
}

}  // namespace orv::devices::printers
