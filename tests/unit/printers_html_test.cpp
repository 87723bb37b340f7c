/*
 * Checks HTML printing from the job's settings to the answer the user reads, without a real window
 * or printer. The first tests take the pure steps one by one: settle turns a job into PageSettings
 * or an error, file_url builds the address, and outcome_answer words the result. FakeShell then
 * stands in for the window system, so print_html can be run whole and each failure scripted. In
 * such a run the job is settled, its HTML written to a file, a window opened on it and the outcome
 * awaited, after which both window and file must be gone. The last tests send the same kind of job
 * through the print_to_pdf command, which adds rules on where the file may go.
 */
#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>

#include <gtest/gtest.h>

#include "devices/printers/html_print.hpp"
#include "support.hpp"

using namespace orv;
using namespace orv::devices::printers;
using orv::test::TempDir;

namespace {

// Leaves printer, copies and landscape as HtmlJob sets them, so a test states just the fields it
// is about.
HtmlJob job(double width_mm, double height_mm) {
  HtmlJob j;
  j.html = "<!doctype html><p>Invoice</p>";
  j.width_mm = width_mm;
  j.height_mm = height_mm;
  return j;
}

TEST(HtmlPrintSettle, CopiesAreClampedToOneToNinetyNine) {
  const std::pair<std::optional<std::uint64_t>, unsigned> cases[] = {
      {std::nullopt, 1}, {0, 1}, {1, 1}, {2, 2}, {98, 98}, {99, 99}, {100, 99}, {150, 99},
      {std::numeric_limits<std::uint64_t>::max(), 99}};
  for (const auto& [copies, expected] : cases) {
    auto j = job(210, 297);
    j.copies = copies;
    // For absent copies the failure message shows the largest 64-bit number, because -1 is
    // converted to the unsigned type.
    EXPECT_EQ(std::get<PageSettings>(settle(j)).copies, expected) << copies.value_or(-1);
  }
}

TEST(HtmlPrintSettle, PrinterNameOrTheDefaultPrinter) {
  // Each row holds the name given, the printer expected in the settings and the name shown to the
  // user. A blank name settles to no printer at all, not to an empty string.
  const std::tuple<std::optional<std::string>, std::optional<std::string>, std::string> cases[] = {
      {std::nullopt, std::nullopt, "the default printer"},
      {"", std::nullopt, "the default printer"},
      {"   \t ", std::nullopt, "the default printer"},
      {"HP LaserJet", "HP LaserJet", "HP LaserJet"},
      {"  HP LaserJet \n", "HP LaserJet", "HP LaserJet"},
  };
  for (const auto& [given, printer, display] : cases) {
    auto j = job(210, 297);
    j.printer = given;
    const auto s = std::get<PageSettings>(settle(j));
    EXPECT_EQ(s.printer, printer) << given.value_or("(absent)");
    EXPECT_EQ(s.display_name, display);
  }
}

TEST(HtmlPrintSettle, PaperInInches) {
  auto a4 = job(210, 297);
  a4.landscape = true;
  const auto s = std::get<PageSettings>(settle(a4));
  // 210 / 25.4 = 8.2677 and 297 / 25.4 = 11.6929. Landscape does not swap the sides; it travels on
  // as a flag.
  EXPECT_NEAR(s.width_in, 8.2677, 5e-5);
  EXPECT_NEAR(s.height_in, 11.6929, 5e-5);
  EXPECT_TRUE(s.landscape);
  const auto receipt = std::get<PageSettings>(settle(job(57.5, 25.4)));
  EXPECT_NEAR(receipt.width_in, 2.2638, 5e-5);
  EXPECT_DOUBLE_EQ(receipt.height_in, 1.0);
  EXPECT_FALSE(receipt.landscape);
}

TEST(HtmlPrintSettle, PaperSidesMustBeAboveZero) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // NaN fails every ordered comparison, so a check written as "side <= 0" would let it through.
  // Infinity is above zero and still has to be refused.
  const std::pair<double, double> cases[] = {{0, 297}, {210, 0}, {-1, 297}, {210, -0.5}, {nan, 297}, {210, inf}};
  for (const auto& [w, h] : cases) {
    const auto settled = settle(job(w, h));
    ASSERT_TRUE(std::holds_alternative<std::string>(settled)) << w << " x " << h;
    EXPECT_EQ(std::get<std::string>(settled), "Invalid paper size");
  }
}

TEST(HtmlPrintFileUrl, PercentEncodesThePath) {
  // Unencoded, # and ? would end the path and % would start an escape. The non-ASCII letter is
  // encoded byte by byte, while slashes, dots, hyphens, tildes and underscores stay.
  const std::pair<const char*, const char*> cases[] = {
      {"/tmp/orvenil-print-1.html", "file:///tmp/orvenil-print-1.html"},
      {"/home/Shop Owner/tmp/a#b?c%d.html", "file:///home/Shop%20Owner/tmp/a%23b%3Fc%25d.html"},
      {"/tmp/\xE0\xA4\xB8/x~y_z.html", "file:///tmp/%E0%A4%B8/x~y_z.html"},
  };
  for (const auto& [path, url] : cases) EXPECT_EQ(file_url(path), url) << path;
  EXPECT_EQ(file_url("relative/x.html"), std::nullopt);
}

TEST(HtmlPrintOutcome, Texts) {
  PageSettings named;
  named.printer = "Counter A4";
  named.display_name = "Counter A4";
  PageSettings fallback;
  fallback.display_name = "the default printer";
  using S = PrintOutcome::Status;
  // The settings are held by pointer so that rows can share the two objects above. The text after
  // the status is prefixed for Failed and Unsupported, and is the whole answer for HandOverFailed.
  const std::tuple<PrintOutcome, const PageSettings*, bool, std::string> cases[] = {
      {{S::Succeeded, ""}, &named, true, "Sent to Counter A4"},
      {{S::Succeeded, ""}, &fallback, true, "Sent to the default printer"},
      {{S::PrinterUnavailable, ""}, &named, false,
       "Printer \"Counter A4\" is not available. Check that it is on and connected."},
      {{S::PrinterUnavailable, ""}, &fallback, false,
       "No default printer is set on this computer. Choose a printer in the print window."},
      {{S::Failed, "Error printing: paper jam"}, &named, false, "Printing failed: Error printing: paper jam"},
      {{S::OtherError, ""}, &named, false, "The printer reported an error."},
      {{S::Unsupported, "no print support"}, &named, false, "UNSUPPORTED: no print support"},
      {{S::HandOverFailed, "The print window was closed."}, &named, false, "The print window was closed."},
  };
  for (const auto& [outcome, settings, ok, text] : cases) {
    const auto r = outcome_answer(outcome, *settings);
    EXPECT_EQ(r.ok(), ok) << text;
    // Reads the value on success and the error otherwise, so the side that is not set is left
    // alone.
    EXPECT_EQ(ok ? r.value().get<std::string>() : r.error(), text);
  }
}

// A window system on paper: records what was asked and answers as scripted.
struct FakeShell : HtmlPrinter {
  // Writes all it sees into the shell, because print_html destroys the window before the test
  // looks. The shell must therefore outlive its windows.
  struct Window : PrintWindow {
    FakeShell& shell;
    explicit Window(FakeShell& s) : shell(s) {}
    // Destroying the window is what closing means here, so closed shows whether print_html let go
    // of it on each path.
    ~Window() override { ++shell.closed; }
    // Ignores the deadline and answers at once, so the case of a page that never loads costs no
    // waiting.
    bool wait_loaded(std::chrono::steady_clock::time_point) override { return shell.loads; }
    std::future<PrintOutcome> print(const PageSettings& settings) override {
      shell.printed = settings;
      // What the page would print from: the job's file, still there.
      std::ifstream in(shell.file_of(shell.opened.at(0).url));
      std::stringstream text;
      text << in.rdbuf();
      shell.html_seen = text.str();
      // Three endings are possible. With an answer the future is ready at once. With hang set, the
      // promise moves to pending and the future stays unready until the caller's limit runs out.
      // With neither, the promise is destroyed on return and the future reports a broken promise,
      // which stands for a lost job.
      std::promise<PrintOutcome> p;
      auto f = p.get_future();
      if (shell.answer) p.set_value(*shell.answer);
      if (shell.answer || !shell.hang) return f;
      shell.pending = std::move(p);  // never answered while the job waits
      return f;
    }
  };

  // Records the request before the scripted error is looked at, so opened counts failed attempts
  // too.
  std::variant<std::unique_ptr<PrintWindow>, std::string> open(const WindowSpec& wanted) override {
    opened.push_back(wanted);
    if (open_error) return *open_error;
    return std::make_unique<Window>(*this);
  }

  // The test folder's path back from a file URL (no encoded characters in it).
  static std::string file_of(const std::string& url) { return url.substr(std::string("file://").size()); }

  std::optional<std::string> open_error;
  bool loads = true;
  std::optional<PrintOutcome> answer = PrintOutcome{};
  bool hang = false;  // with no answer: keep the promise (time-out) or drop it (lost job)

  std::vector<WindowSpec> opened;
  int closed = 0;
  std::optional<PageSettings> printed;
  std::string html_seen;
  // Lives in the shell so that an unanswered promise is not broken when print returns or the
  // window closes.
  std::promise<PrintOutcome> pending;
};

class HtmlPrintJob : public ::testing::Test {
 protected:
  TempDir tmp;
  FakeShell shell;
  // A few milliseconds for each timing, so a case that has to run out a limit, such as a silent
  // printer, ends quickly.
  const HtmlTimings quick{std::chrono::milliseconds(20), std::chrono::milliseconds(0), std::chrono::milliseconds(20)};

  // The job's file goes into tmp, which holds nothing else, so folder_empty tells whether it was
  // removed.
  ipc::Result run(const HtmlJob& j) { return print_html(&shell, j, tmp.path(), quick); }
  bool folder_empty() const { return std::filesystem::is_empty(tmp.path()); }
};

TEST_F(HtmlPrintJob, PrintsTheFileInAHiddenWindowAndCleansUp) {
  auto j = job(210, 297);
  j.printer = " Counter A4 ";
  j.copies = 150;
  const auto r = run(j);
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(r.value(), "Sent to Counter A4");

  ASSERT_EQ(shell.opened.size(), 1u);
  const auto& wanted = shell.opened[0];
  EXPECT_EQ(wanted.title, "Printing");
  EXPECT_EQ(wanted.width, 900);
  EXPECT_EQ(wanted.height, 1200);
  ASSERT_TRUE(wanted.label.starts_with("print-")) << wanted.label;
  // The id is read from the label, so the next check proves that window and file share it without
  // knowing its value.
  const std::string id = wanted.label.substr(6);
  EXPECT_EQ(wanted.url, "file://" + (tmp.path() / ("orvenil-print-" + id + ".html")).string());
  // FakeShell read this text during print, which shows the file still existed then; by now it has
  // been removed.
  EXPECT_EQ(shell.html_seen, j.html);
  ASSERT_TRUE(shell.printed);
  EXPECT_EQ(shell.printed->printer, "Counter A4");
  EXPECT_EQ(shell.printed->copies, 99u);

  EXPECT_EQ(shell.closed, 1);
  EXPECT_TRUE(folder_empty());
}

TEST_F(HtmlPrintJob, BadPaperTouchesNothing) {
  const auto r = run(job(0, 297));
  EXPECT_EQ(r.error(), "Invalid paper size");
  // An empty list means the paper was refused before a window was asked for.
  EXPECT_TRUE(shell.opened.empty());
  EXPECT_TRUE(folder_empty());
}

TEST_F(HtmlPrintJob, WithoutAWindowShellThePageMustPrintItself) {
  const auto r = print_html(nullptr, job(148, 210), tmp.path(), quick);
  EXPECT_EQ(r.error(), "UNSUPPORTED: printing from the browser window");
  EXPECT_TRUE(folder_empty());
  // The paper is still checked first.
  EXPECT_EQ(print_html(nullptr, job(148, -1), tmp.path(), quick).error(), "Invalid paper size");
}

TEST_F(HtmlPrintJob, FileThatCannotBeWritten) {
  // The subfolder is not created, so writing fails with the system's own text. No window opens,
  // which shows that the file is written first.
  const auto r = print_html(&shell, job(210, 297), tmp.path() / "missing", quick);
  EXPECT_EQ(r.error(), "Could not prepare the print job: No such file or directory");
  EXPECT_TRUE(shell.opened.empty());
}

TEST_F(HtmlPrintJob, EveryFailureClosesTheWindowAndRemovesTheFile) {
  using S = PrintOutcome::Status;
  struct Case {
    const char* name;
    std::function<void(FakeShell&)> setup;
    std::string error;
    // Zero only where open itself fails and no Window was made. In the other cases one is made and
    // must be destroyed.
    int windows_closed;
  } cases[] = {
      {"window not created", [](FakeShell& s) { s.open_error = "display gone"; },
       "Could not open the print window: display gone", 0},
      {"page never loads", [](FakeShell& s) { s.loads = false; }, "The page took too long to prepare for printing.", 1},
      {"printer silent", [](FakeShell& s) { s.answer.reset(), s.hang = true; },
       "The printer did not respond. Check that it is on and connected.", 1},
      {"job lost", [](FakeShell& s) { s.answer.reset(), s.hang = false; }, "Printing stopped unexpectedly.", 1},
      {"printer missing", [](FakeShell& s) { s.answer = PrintOutcome{S::PrinterUnavailable, ""}; },
       "Printer \"Label Desk\" is not available. Check that it is on and connected.", 1},
      {"engine error", [](FakeShell& s) { s.answer = PrintOutcome{S::Failed, "cairo: out of memory"}; },
       "Printing failed: cairo: out of memory", 1},
  };
  // A fresh shell per case starts its counters at zero. The folder is shared, so a file left
  // behind would show up in the case that left it.
  for (const auto& c : cases) {
    FakeShell fresh;
    c.setup(fresh);
    auto j = job(100, 150);
    j.printer = "Label Desk";
    const auto r = print_html(&fresh, j, tmp.path(), quick);
    EXPECT_FALSE(r.ok()) << c.name;
    EXPECT_EQ(r.error(), c.error) << c.name;
    EXPECT_EQ(fresh.closed, c.windows_closed) << c.name;
    EXPECT_TRUE(folder_empty()) << c.name;
  }
}

// print_to_pdf: the print_html job printed into the file the user chose, never on a printer.
class PrintToPdf : public test::AppTest {
 protected:
  // Shared with the app, which uses it as its printer while the tests read what it recorded.
  std::shared_ptr<FakeShell> shell = std::make_shared<FakeShell>();
  std::filesystem::path chosen = dir.path() / "Invoice_42.pdf";
  std::string token = signed_in();

  void SetUp() override {
    app->html_printer = shell;
    // The browser test at the end leaves out this call and the printer, and is refused although
    // its path is approved.
    app->save_targets.enable_dialogs();
    app->save_targets.approve(chosen);
  }

  // The job names a printer and asks for 3 copies on purpose: the PDF must ignore both.
  ipc::Result save(const std::filesystem::path& path, const std::string& tok) {
    const ipc::Json job = {{"html", "<p>Invoice 42</p>"}, {"printer", "Counter"}, {"pageWidthMm", 148},
                           {"pageHeightMm", 210}, {"landscape", true}, {"copies", 3}};
    return call("print_to_pdf", {{"token", tok}, {"path", path.string()}, {"job", job}});
  }
};

TEST_F(PrintToPdf, PrintsTheDocumentIntoTheChosenFile) {
  const auto r = save(chosen, token);
  ASSERT_TRUE(r.ok()) << r.error();
  // Success answers with null, not with the "Sent to" text of a printed job.
  EXPECT_TRUE(r.value().is_null());
  EXPECT_EQ(shell->html_seen, "<p>Invoice 42</p>");
  ASSERT_TRUE(shell->printed);
  EXPECT_EQ(shell->printed->pdf_file, chosen);
  EXPECT_FALSE(shell->printed->printer);  // never the printer the job names
  EXPECT_EQ(shell->printed->copies, 1u);
  EXPECT_TRUE(shell->printed->landscape);
  EXPECT_NEAR(shell->printed->width_in, 148 / 25.4, 1e-9);
}

TEST_F(PrintToPdf, WritesOnlyWhereTheUserChose) {
  const auto inside_data = app->data_dir / "copy.pdf";
  // Approved like a real choice, so it is the data folder rule that refuses it and not a missing
  // approval.
  app->save_targets.approve(inside_data);
  // The relative case has the same file name as the approved path, yet does not count as chosen.
  // The last case uses the approved path, leaving the token as the reason.
  struct Case {
    const char* name;
    std::filesystem::path path;
    std::string token;
    std::string error;
  } cases[] = {
      {"not chosen", dir.path() / "other.pdf", token, "Choose where to save the file in the save window first."},
      {"relative", "Invoice_42.pdf", token, "Choose where to save the file in the save window first."},
      {"data folder", inside_data, token, "Files cannot be saved inside Orvenil's data folder."},
      {"no session", chosen, "nobody", "UNAUTHORIZED_IPC_CALL: Invalid or expired session token."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(save(c.path, c.token).error(), c.error) << c.name;
  }
  // A link planted at the chosen name after the save window closed.
  std::filesystem::create_symlink(dir.path() / "elsewhere.pdf", chosen);
  // The link's target does not exist, so a check that followed the link would find nothing there
  // and miss it.
  EXPECT_EQ(save(chosen, token).error(), "Could not prepare the print job: the chosen file is a link to another file");
  // Holds for every save above: each was refused before a window was opened.
  EXPECT_TRUE(shell->opened.empty());
}

TEST_F(PrintToPdf, TheEnginesFailureIsTheAnswer) {
  shell->answer = PrintOutcome{PrintOutcome::Status::Failed, "cairo: no space left on device"};
  EXPECT_EQ(save(chosen, token).error(), "Printing failed: cairo: no space left on device");
}

TEST(PrintToPdfInBrowser, HasNoSaveWindowSoNothingIsPrinted) {
  test::TempDir dir;
  auto app = app::initialize(dir.path() / "data");
  ipc::Dispatcher dispatcher{ipc::build_command_table(), *app};
  // A session and an approved path are in place, so neither of those checks is what refuses the
  // job.
  app->sessions.insert("tok", "usr_1");
  app->save_targets.approve(dir.path() / "x.pdf");
  const auto r = dispatcher.call("print_to_pdf", {{"token", "tok"},
                                                  {"path", (dir.path() / "x.pdf").string()},
                                                  {"job", {{"html", "x"}, {"pageWidthMm", 210}, {"pageHeightMm", 297}}}});
  EXPECT_EQ(r.error(), "Files are saved through the desktop window; in a browser the file is downloaded instead.");
}

}  // namespace
