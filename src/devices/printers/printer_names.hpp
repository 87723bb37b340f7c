#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orv::devices::printers {

// Installed printer names made fit for a list: blanks trimmed, empty names dropped, sorted
// byte-wise, duplicates removed.
std::vector<std::string> tidy_printer_names(std::vector<std::string> names);

// The same from a program's output of one name per line (bytes that are not UTF-8 replaced,
// "\r\n" and "\n" both end a line).
std::vector<std::string> parse_printer_list(std::string_view output);

}  // namespace orv::devices::printers
