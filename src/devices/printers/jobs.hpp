#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>

#include <nlohmann/json.hpp>

namespace orv::devices::printers {

using Json = nlohmann::json;

// Where print_raw sends its bytes: the tag "kind" of the front end's object picks one.
struct SystemTarget {
  std::string printer;  // an installed printer, as named by list_system_printers
};
struct NetworkTarget {
  std::string host;  // as given; blanks around it are dropped only for addressing
  std::uint16_t port = 9100;
};
struct SerialTarget {
  std::string port;  // a device path as get_printers lists it
  std::uint32_t baud = 9600;
};
using RawTarget = std::variant<SystemTarget, NetworkTarget, SerialTarget>;

// The job of print_html, as the front end sends it.
struct HtmlJob {
  std::string html;
  std::optional<std::string> printer;
  double width_mm = 0;
  double height_mm = 0;
  bool landscape = false;
  std::optional<std::uint64_t> copies;
  // Set by print_to_pdf: the pages go into this PDF file instead of to a printer.
  std::optional<std::filesystem::path> pdf_file;
};

// Both throw CommandError with the argument reader's texts ("invalid args `kind` for command
// `print_raw`: unknown variant …", "command print_raw missing required key host", …) before
// anything is printed.
RawTarget decode_raw_target(const std::string& command, const Json& target);
HtmlJob decode_html_job(const std::string& command, const Json& job);

}  // namespace orv::devices::printers
