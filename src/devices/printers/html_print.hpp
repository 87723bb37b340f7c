#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "devices/printers/jobs.hpp"
#include "ipc/result.hpp"

// print_html: an HTML document printed without a dialog, at an exact paper size, by a hidden
// web view. This part owns the order of events, the time limits and the texts; the window
// shell supplies the window and the print engine through HtmlPrinter.
namespace orv::devices::printers {

// What the print engine is told, settled from a job.
struct PageSettings {
  std::optional<std::string> printer;  // none: the default printer
  std::string display_name;            // the printer, or "the default printer"
  double width_in = 0;
  double height_in = 0;
  bool landscape = false;
  unsigned copies = 1;  // 1 to 99
  std::optional<std::filesystem::path> pdf_file;  // print into this PDF file, not on a printer
};

// The printer name trimmed (blank means the default printer), millimetres as inches, copies
// 0 or absent as 1 and above 99 as 99. "Invalid paper size" unless both sides are above 0.
std::variant<PageSettings, std::string> settle(const HtmlJob& job);

// A file URL for an absolute path, every byte outside the unreserved set and "/"
// percent-encoded; nothing for a relative path.
std::optional<std::string> file_url(const std::filesystem::path& path);

// How the print engine ended a job.
struct PrintOutcome {
  enum class Status {
    Succeeded,
    PrinterUnavailable,  // no printer of that name, or no default printer
    Failed,              // the engine reported an error; detail is its text
    OtherError,          // the printer reported some other status
    Unsupported,         // the engine cannot print silently; detail says why
    HandOverFailed,      // the work never reached the interface thread; detail is the shell's text
  };
  Status status = Status::Succeeded;
  std::string detail;
};

// The job's answer for an outcome: "Sent to …" or one of the error texts.
ipc::Result outcome_answer(const PrintOutcome& outcome, const PageSettings& settings);

// One hidden print window. Destroying it closes the window.
class PrintWindow {
 public:
  virtual ~PrintWindow() = default;
  // True once the page has finished loading; false when `deadline` passed first.
  virtual bool wait_loaded(std::chrono::steady_clock::time_point deadline) = 0;
  // Starts printing on the interface thread. The future holds the outcome; a future whose
  // promise is dropped without one means the engine lost the job.
  virtual std::future<PrintOutcome> print(const PageSettings& settings) = 0;
};

struct WindowSpec {
  std::string label;  // "print-<uuid>"
  std::string title;  // "Printing"
  int width = 900;
  int height = 1200;
  std::string url;
};

// The window shell's printing. Set by the desktop shell; absent in browser mode.
class HtmlPrinter {
 public:
  virtual ~HtmlPrinter() = default;
  // A hidden window loading wanted.url, or the shell's error text.
  virtual std::variant<std::unique_ptr<PrintWindow>, std::string> open(const WindowSpec& wanted) = 0;
};

struct HtmlTimings {
  std::chrono::milliseconds load = std::chrono::seconds(20);  // from the window's creation
  std::chrono::milliseconds settle = std::chrono::milliseconds(350);
  std::chrono::milliseconds print = std::chrono::seconds(90);  // from the start of printing
};

// The whole job: paper check, "orvenil-print-<uuid>.html" in `temp_dir`, the window, the
// waits, the print, and the window and the file gone again on every path. Blocks the calling
// thread (a worker's) for the waits. Without a printer the answer is "UNSUPPORTED: …".
ipc::Result print_html(HtmlPrinter* printer, const HtmlJob& job, const std::filesystem::path& temp_dir,
                       const HtmlTimings& timings = {});

}  // namespace orv::devices::printers
