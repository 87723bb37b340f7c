#pragma once

// Answers of the printer commands. "{}" marks a value filled in, in the order given.
namespace orv::devices::printers::msg {

inline constexpr const char* kListPortsFailed = "Error listing ports: {}";
inline constexpr const char* kListPrintersFailed = "Could not list printers: {}";

inline constexpr const char* kReceiptPrinted = "Receipt printed successfully";
inline constexpr const char* kReceiptOpenFailed = "Failed to open port {}: {}";
inline constexpr const char* kReceiptWriteFailed = "Failed to write to printer: {}";

inline constexpr const char* kSentTo = "Sent to {}";
inline constexpr const char* kSentToHost = "Sent to {}:{}";
inline constexpr const char* kInvalidData = "Invalid print data: {}";
inline constexpr const char* kPrepareFailed = "Could not prepare the print job: {}";
inline constexpr const char* kStartFailed = "Could not start printing: {}";
inline constexpr const char* kJobFailed = "{}: {}";
inline constexpr const char* kPrinterNotFound = "Printer not found: {}";
inline constexpr const char* kUnknownAddress = "Unknown printer address {}: {}";
inline constexpr const char* kNoAddress = "Unknown printer address {}";
inline constexpr const char* kUnreachable =
    "Could not reach the printer at {}:{} ({}). Check it is on and on the same network.";
inline constexpr const char* kStoppedReceiving = "Printer stopped receiving: {}";
inline constexpr const char* kNotASerialPort = "{} is not a serial port of this computer.";
inline constexpr const char* kSerialOpenFailed = "Could not open {}: {}";
inline constexpr const char* kSerialWriteFailed = "Could not write to {}: {}";

inline constexpr const char* kInvalidPaper = "Invalid paper size";
inline constexpr const char* kNoFileUrl = "Could not prepare the print job";
inline constexpr const char* kWindowFailed = "Could not open the print window: {}";
inline constexpr const char* kLoadTooLong = "The page took too long to prepare for printing.";
inline constexpr const char* kUnsupported = "UNSUPPORTED: {}";
inline constexpr const char* kPrintingFailed = "Printing failed: {}";
inline constexpr const char* kPrinterUnavailable =
    "Printer \"{}\" is not available. Check that it is on and connected.";
#ifdef _WIN32
inline constexpr const char* kNoDefaultPrinter =
    "No default printer is set in Windows. Choose a printer in the print window.";
#else
inline constexpr const char* kNoDefaultPrinter =
    "No default printer is set on this computer. Choose a printer in the print window.";
#endif
inline constexpr const char* kPrinterError = "The printer reported an error.";
inline constexpr const char* kNoAnswer = "The printer did not respond. Check that it is on and connected.";
inline constexpr const char* kStoppedUnexpectedly = "Printing stopped unexpectedly.";
inline constexpr const char* kDefaultPrinterName = "the default printer";
// Browser mode: the page prints itself when it sees this.
inline constexpr const char* kBrowserCannotPrint = "printing from the browser window";

inline constexpr const char* kLabelJobTitle = "Orvenil labels";

}  // namespace orv::devices::printers::msg
