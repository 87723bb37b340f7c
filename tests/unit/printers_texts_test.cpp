/*
 * Pins down the pure text and byte builders behind printing: name lists, receipt framing, and the
 * PowerShell arguments and script for Windows. Nothing is started or printed, so these tests need
 * neither a printer nor Windows. Expected values are written out in full, because another program
 * reads them and a small change in spacing, order or line ends can alter their meaning.
 */
#include <gtest/gtest.h>

#include "devices/printers/printer_names.hpp"
#include "devices/printers/routes.hpp"
#include "devices/printers/windows_texts.hpp"

using namespace orv::devices::printers;

namespace {

using Names = std::vector<std::string>;

// A byte string from a literal that may hold NUL bytes.
template <std::size_t N>
std::string bytes(const char (&literal)[N]) {
  // N counts the literal's closing NUL, so N - 1 drops that one and keeps those inside. For
  // "\x1D\x56\x00", N is 4 and the string has 3 bytes.
  return std::string(literal, N - 1);
}

TEST(PrinterList, ParsesOneNamePerLine) {
  struct Case {
    std::string output;
    Names names;
  } cases[] = {
      {"B\nA\n\nA\n", {"A", "B"}},
      {"B\r\nA\r\n\r\nA", {"A", "B"}},
      {"  Zebra ZD220 \t\r\n\tOffice Laser\n   \n", {"Office Laser", "Zebra ZD220"}},
      // Byte order: capitals before small letters, no locale folding.
      {"epson\nEPSON\nEpson\n", {"EPSON", "Epson", "epson"}},
      // Bytes that are not UTF-8 become U+FFFD instead of ending the list.
      {"Caf\xE9 Printer\nTVS RP3160\n", {"Caf\xEF\xBF\xBD Printer", "TVS RP3160"}},
      {"", {}},
      {"\n\r\n  \n", {}},
  };
  // Both parsing and tidying sort the names, drop blanks and merge duplicates: "B\nA\n\nA\n" gives
  // A, B. The last line needs no line end.
  for (const auto& c : cases) EXPECT_EQ(parse_printer_list(c.output), c.names) << c.output;
}

TEST(PrinterList, TidiesNamesFromThePrintSystem) {
  EXPECT_EQ(tidy_printer_names({"B", "A", "", "A"}), (Names{"A", "B"}));
  // Trimming comes before duplicates are merged, so " Label " and "Label" become one. A no-break
  // space counts as blank too, and a name made of it alone disappears.
  EXPECT_EQ(tidy_printer_names({" Label ", "Label", "\u00a0"}), (Names{"Label"}));
}

TEST(Receipt, FramesTheTextForTheThermalPrinter) {
  // Four line feeds follow the text, whatever it ends with: here its own plus four makes five. The
  // frame ends in a NUL byte, hence `bytes()` for the expected value.
  EXPECT_EQ(receipt_bytes("SHOP\nTotal: Rs 10.00\n"),
            bytes("\x1B\x40SHOP\nTotal: Rs 10.00\n\n\n\n\n\x1D\x56\x00"));
  EXPECT_EQ(receipt_bytes(""), bytes("\x1B\x40\n\n\n\n\x1D\x56\x00"));
}

TEST(WindowsPrintTexts, PowerShellArguments) {
  EXPECT_EQ(windows::list_printers_arguments(),
            (Names{"-NoProfile", "-NonInteractive", "-Command", "Get-Printer | Select-Object -ExpandProperty Name"}));
  // `-File` appears twice on purpose. The first is PowerShell's own and names the script; what
  // follows it goes to the script, whose parameters are `$Printer` and `$File`. The printer's name
  // stays one argument despite its space.
  EXPECT_EQ(windows::raw_print_arguments(R"(C:\Users\Meera\AppData\Local\Temp\orvenil-raw-print.ps1)", "TSC TE244",
                                         R"(C:\Users\Meera\AppData\Local\Temp\orvenil-label-x.prn)"),
            (Names{"-NoProfile", "-NonInteractive", "-ExecutionPolicy", "Bypass", "-File",
                   R"(C:\Users\Meera\AppData\Local\Temp\orvenil-raw-print.ps1)", "-Printer", "TSC TE244", "-File",
                   R"(C:\Users\Meera\AppData\Local\Temp\orvenil-label-x.prn)"}));
  EXPECT_STREQ(windows::kScriptFileName, "orvenil-raw-print.ps1");
}

TEST(WindowsPrintTexts, SpoolerScript) {
  const std::string script = windows::raw_print_script();
  // Every line ends in CR LF.
  for (std::size_t i = script.find('\n'); i != std::string::npos; i = script.find('\n', i + 1)) {
    ASSERT_TRUE(i > 0 && script[i - 1] == '\r') << "bare LF at " << i;
  }
  // PowerShell accepts a `param` block only ahead of the script's other statements, so it has to
  // open the text.
  EXPECT_EQ(script.rfind("param(\r\n", 0), 0u);
  // Each fragment is looked for by itself, so their order is not checked. The last one spans
  // several lines and pins `ClosePrinter` inside `finally`, so the handle is closed when an
  // exception leaves the block as well.
  for (const char* part : {
           "[string]$Printer", "[string]$File", "$ErrorActionPreference = 'Stop'", "Add-Type -TypeDefinition @'",
           R"(EntryPoint = "OpenPrinterW", CharSet = CharSet.Unicode, SetLastError = true)",
           R"(EntryPoint = "StartDocPrinterW", CharSet = CharSet.Unicode)", "ClosePrinter(IntPtr handle)",
           "EndDocPrinter(IntPtr handle)", "StartPagePrinter(IntPtr handle)", "EndPagePrinter(IntPtr handle)",
           "WritePrinter(IntPtr handle, byte[] bytes, int count, out int written)",
           "OpenPrinter(printer, out handle, IntPtr.Zero)", R"(throw new Exception("Printer not found: " + printer);)",
           R"(info.DocName = "Orvenil labels";)", "info.OutputFile = null;", R"(info.DataType = "RAW";)",
           "if (StartDocPrinter(handle, 1, info) == 0)", R"(throw new Exception("Could not start the print job");)",
           "WritePrinter(handle, bytes, bytes.Length, out written);", "finally\r\n        {\r\n            ClosePrinter(handle);",
       }) {
    EXPECT_NE(script.find(part), std::string::npos) << part;
  }
  // The last statement hands the file's bytes and the printer to the method.
  EXPECT_TRUE(script.ends_with("\r\n[OrvenilRawPrint]::Send($Printer, [System.IO.File]::ReadAllBytes($File))\r\n"));
}

}  // namespace
