#include "devices/printers/printer_names.hpp"

#include <algorithm>

#include "devices/scanner/text.hpp"

namespace orv::devices::printers {

std::vector<std::string> tidy_printer_names(std::vector<std::string> names) {
  std::vector<std::string> out;
  for (auto& name : names) {
    auto trimmed = scanner::trim_blanks(scanner::valid_utf8(name));
    if (!trimmed.empty()) out.push_back(std::move(trimmed));
  }
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

std::vector<std::string> parse_printer_list(std::string_view output) {
  std::vector<std::string> lines;
  while (!output.empty()) {
    const auto end = output.find('\n');
    auto line = output.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.emplace_back(line);
    if (end == std::string_view::npos) break;
    output.remove_prefix(end + 1);
  }
  return tidy_printer_names(std::move(lines));
}

}  // namespace orv::devices::printers
