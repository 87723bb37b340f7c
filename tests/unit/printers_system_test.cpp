/*
 * Checks how a print job and a printer list travel through `send_system` and `list_printers` to a
 * print system. A fake takes the place of the platform layer: each test sets its answer, makes one
 * call, then reads back what the fake was handed. The job data goes through a file in a directory
 * the test owns, so an empty directory afterwards proves the clean-up. The last test uses the real
 * CUPS class against a socket path where nothing listens.
 */
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "devices/printers/routes.hpp"
#include "platform/cups_printers.hpp"
#include "support.hpp"

using namespace orv;
using namespace orv::devices::printers;
using platform::RawJobOutcome;
using orv::test::TempDir;

namespace {

// A print system that answers as told and notes what it was handed.
struct FakePrinters : platform::SystemPrinters {
  std::variant<std::vector<std::string>, std::string> list = std::vector<std::string>{};
  RawJobOutcome outcome{RawJobOutcome::Status::Sent, ""};

  int jobs = 0;
  std::string printer, title, file_name, file_bytes;

  std::variant<std::vector<std::string>, std::string> names() override { return list; }
  RawJobOutcome print_raw_file(const std::string& p, const std::string& t, const std::filesystem::path& file) override {
    ++jobs;
    printer = p;
    title = t;
    file_name = file.filename().string();
    std::ifstream in(file, std::ios::binary);
    std::stringstream bytes;
    // The bytes must be read during this call, because `send_system` has deleted the file by the
    // time it returns.
    bytes << in.rdbuf();
    file_bytes = bytes.str();
    return outcome;
  }
};

// The explicit length of 2 keeps the NUL byte, which would otherwise end the string. A job handled
// as a C string anywhere on the way would lose its tail and fail the comparison of bytes.
const std::string kLabel = std::string("^XA^FO20,20^FDRING^FS^XZ") + std::string("\x00\x1B", 2);

TEST(SystemPrinterList, NamesAreTidiedAndErrorsExplained) {
  FakePrinters fake;
  fake.list = std::vector<std::string>{"B", "A", "", "A"};
  EXPECT_EQ(list_printers(fake).value(), nlohmann::json({"A", "B"}));
  fake.list = std::string("the CUPS print service at localhost is not running or cannot be reached");
  EXPECT_EQ(list_printers(fake).error(),
            "Could not list printers: the CUPS print service at localhost is not running or cannot be reached");
}

TEST(SystemPrinterJob, HandsATemporaryFileToThePrintSystem) {
  TempDir tmp;
  FakePrinters fake;
  const auto r = send_system(fake, {"TSC TE244"}, kLabel, tmp.path());
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(r.value(), "Sent to TSC TE244");
  EXPECT_EQ(fake.printer, "TSC TE244");
  EXPECT_EQ(fake.title, "Orvenil labels");
  EXPECT_EQ(fake.file_bytes, kLabel);
  ASSERT_TRUE(fake.file_name.starts_with("orvenil-label-") && fake.file_name.ends_with(".prn")) << fake.file_name;
  // Exactly 36 characters stand between the prefix and `.prn`.
  EXPECT_EQ(fake.file_name.size(), std::string("orvenil-label-.prn").size() + 36);
  EXPECT_TRUE(std::filesystem::is_empty(tmp.path()));
}

TEST(SystemPrinterJob, FailureTexts) {
  using S = RawJobOutcome::Status;
  // Each status has its own wording. `NoSuchPrinter` drops the system's text and names the
  // printer, `Unreachable` keeps the text but names no printer, and `Refused` puts the printer's
  // name before the trimmed text.
  const std::pair<RawJobOutcome, std::string> cases[] = {
      {{S::NoSuchPrinter, "The printer or class does not exist."}, "Label Desk: Printer not found: Label Desk"},
      {{S::Unreachable, "the CUPS print service at localhost is not running or cannot be reached"},
       "Could not start printing: the CUPS print service at localhost is not running or cannot be reached"},
      {{S::Refused, "  The printer is not accepting jobs.\n"}, "Label Desk: The printer is not accepting jobs."},
  };
  for (const auto& [outcome, error] : cases) {
    TempDir tmp;
    FakePrinters fake;
    fake.outcome = outcome;
    EXPECT_EQ(send_system(fake, {"Label Desk"}, kLabel, tmp.path()).error(), error);
    EXPECT_TRUE(std::filesystem::is_empty(tmp.path())) << error;  // the data file is gone on every path
  }
}

TEST(SystemPrinterJob, DataFileThatCannotBeWritten) {
  TempDir tmp;
  FakePrinters fake;
  EXPECT_EQ(send_system(fake, {"Label Desk"}, kLabel, tmp.path() / "missing").error(),
            "Could not prepare the print job: No such file or directory");
  // The failure comes before the print system is asked, so no job is counted.
  EXPECT_EQ(fake.jobs, 0);
}

// CUPS itself, pointed at a server socket that is not there.
TEST(CupsPrinters, PrintServiceNotRunning) {
  TempDir tmp;
  const auto socket = (tmp.path() / "cups.sock").string();
  platform::CupsPrinters cups(socket);
  const auto names = cups.names();
  ASSERT_TRUE(std::holds_alternative<std::string>(names));
  EXPECT_EQ(std::get<std::string>(names), "the CUPS print service at " + socket + " is not running or cannot be reached");

  const auto r = send_system(cups, {"Label Desk"}, kLabel, tmp.path());
  EXPECT_EQ(r.error(), "Could not start printing: the CUPS print service at " + socket +
                           " is not running or cannot be reached");
  // A default-constructed iterator is the end, so a distance of 0 means the directory has no
  // entries: the data file is gone here too.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(tmp.path()), {}), 0);
}

}  // namespace
