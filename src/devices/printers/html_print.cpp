#include "devices/printers/html_print.hpp"

#include <algorithm>
#include <cmath>
#include <thread>

#include "core/uuid.hpp"
#include "devices/printers/messages.hpp"
#include "devices/printers/temp_file.hpp"
#include "devices/printers/text.hpp"
#include "devices/scanner/text.hpp"

namespace orv::devices::printers {
namespace {

using Clock = std::chrono::steady_clock;

constexpr double kMmPerInch = 25.4;
constexpr unsigned kMaxCopies = 99;

bool unreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

}  // namespace

std::variant<PageSettings, std::string> settle(const HtmlJob& job) {
  const auto positive = [](double v) { return std::isfinite(v) && v > 0; };
  if (!positive(job.width_mm) || !positive(job.height_mm)) return std::string(msg::kInvalidPaper);
  PageSettings s;
  if (job.printer) {
    auto name = scanner::trim_blanks(*job.printer);
    if (!name.empty()) s.printer = std::move(name);
  }
  s.display_name = s.printer.value_or(msg::kDefaultPrinterName);
  s.width_in = job.width_mm / kMmPerInch;
  s.height_in = job.height_mm / kMmPerInch;
  s.landscape = job.landscape;
  const std::uint64_t copies = job.copies.value_or(1);
  s.copies = copies == 0 ? 1 : static_cast<unsigned>(std::min<std::uint64_t>(copies, kMaxCopies));
  s.pdf_file = job.pdf_file;
  if (s.pdf_file) s.display_name = s.pdf_file->string();
  return s;
}

std::optional<std::string> file_url(const std::filesystem::path& path) {
  if (!path.is_absolute()) return std::nullopt;
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string url = "file://";
  for (const unsigned char c : path.string()) {
    if (unreserved(c) || c == '/') {
      url += static_cast<char>(c);
    } else {
      url += '%';
      url += kHex[c >> 4];
      url += kHex[c & 0x0F];
    }
  }
  return url;
}

ipc::Result outcome_answer(const PrintOutcome& outcome, const PageSettings& settings) {
  using Status = PrintOutcome::Status;
  switch (outcome.status) {
    case Status::Succeeded: return text(msg::kSentTo, settings.display_name);
    case Status::PrinterUnavailable:
      return ipc::Result::fail(settings.printer ? text(msg::kPrinterUnavailable, *settings.printer)
                                                : std::string(msg::kNoDefaultPrinter));
    case Status::Failed: return ipc::Result::fail(text(msg::kPrintingFailed, outcome.detail));
    case Status::OtherError: return ipc::Result::fail(msg::kPrinterError);
    case Status::Unsupported: return ipc::Result::fail(text(msg::kUnsupported, outcome.detail));
    case Status::HandOverFailed: return ipc::Result::fail(outcome.detail);
  }
  return ipc::Result::fail(msg::kPrinterError);
}

ipc::Result print_html(HtmlPrinter* printer, const HtmlJob& job, const std::filesystem::path& temp_dir,
                       const HtmlTimings& timings) {
  auto settled = settle(job);
  if (auto* err = std::get_if<std::string>(&settled)) return ipc::Result::fail(*err);
  const auto& settings = std::get<PageSettings>(settled);
  if (!printer) return ipc::Result::fail(text(msg::kUnsupported, msg::kBrowserCannotPrint));

  const std::string id = new_uuid();
  auto written = TempFile::write(temp_dir / ("orvenil-print-" + id + ".html"), job.html);
  if (auto* err = std::get_if<std::string>(&written)) return ipc::Result::fail(text(msg::kPrepareFailed, *err));
  // Declared before the window, so the window closes first and the file goes last.
  const auto file = std::get<TempFile>(std::move(written));
  const auto url = file_url(file.path());
  if (!url) return ipc::Result::fail(msg::kNoFileUrl);

  auto opened = printer->open({"print-" + id, "Printing", 900, 1200, *url});
  if (auto* err = std::get_if<std::string>(&opened)) return ipc::Result::fail(text(msg::kWindowFailed, *err));
  const auto window = std::get<std::unique_ptr<PrintWindow>>(std::move(opened));
  const auto created = Clock::now();

  if (!window->wait_loaded(created + timings.load)) return ipc::Result::fail(msg::kLoadTooLong);
  // Give late layout (fonts, images) a moment before the pages are cut.
  std::this_thread::sleep_for(timings.settle);

  auto result = window->print(settings);
  if (result.wait_until(Clock::now() + timings.print) != std::future_status::ready) {
    return ipc::Result::fail(msg::kNoAnswer);
  }
  try {
    return outcome_answer(result.get(), settings);
  } catch (const std::future_error&) {
    return ipc::Result::fail(msg::kStoppedUnexpectedly);
  }
}

}  // namespace orv::devices::printers
