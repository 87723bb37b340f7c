#pragma once

#include <string>
#include <string_view>
#include <vector>

// What a Windows build runs where Linux asks CUPS: PowerShell's argument lists and the
// spooler script. Pure texts, so they are checked on every platform.
namespace orv::devices::printers::windows {

inline constexpr const char* kScriptFileName = "orvenil-raw-print.ps1";

// powershell's arguments that print one installed printer name per line.
std::vector<std::string> list_printers_arguments();

// powershell's arguments that run the spooler script on `data_path` for `printer`. The first
// "-File" is PowerShell's own (the script to run), the second the script's parameter.
std::vector<std::string> raw_print_arguments(std::string_view script_path, std::string_view printer,
                                             std::string_view data_path);

// The spooler script: sends the bytes of -File to -Printer as one RAW document named
// "Orvenil labels"; a failure ends it with its message on standard error. Lines end in CR LF.
std::string raw_print_script();

}  // namespace orv::devices::printers::windows
