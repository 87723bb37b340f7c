#include "platform/cups_printers.hpp"

#include <cups/cups.h>

#include <memory>

#include <fmt/format.h>

namespace orv::platform {
namespace {

using Connection = std::unique_ptr<http_t, decltype(&httpClose)>;

struct Connected {
  Connection http{nullptr, &httpClose};
  std::string host;
};

// A connection of our own per call: CUPS keeps its default one per thread, and the pool's
// threads come and go between calls.
Connected connect(const std::optional<std::string>& server) {
  Connected c;
  c.host = server.value_or(cupsServer());
  c.http.reset(httpConnect2(c.host.c_str(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 5000, nullptr));
  return c;
}

// CUPS reports a missing server with texts such as "Bad file descriptor"; say what happened.
std::string unreachable_text(const std::string& host) {
  return fmt::format("the CUPS print service at {} is not running or cannot be reached", host);
}

bool failed(ipp_status_t status) { return status > IPP_STATUS_OK_EVENTS_COMPLETE; }

}  // namespace

std::variant<std::vector<std::string>, std::string> CupsPrinters::names() {
  auto c = connect(server_);
  if (!c.http) return unreachable_text(c.host);
  cups_dest_t* dests = nullptr;
  const int count = cupsGetDests2(c.http.get(), &dests);
  if (count == 0 && failed(cupsLastError()) && cupsLastError() != IPP_STATUS_ERROR_NOT_FOUND) {
    return std::string(cupsLastErrorString());
  }
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) names.emplace_back(dests[i].name);
  cupsFreeDests(count, dests);
  return names;
}

RawJobOutcome CupsPrinters::print_raw_file(const std::string& printer, const std::string& title,
                                           const std::filesystem::path& file) {
  using Status = RawJobOutcome::Status;
  auto c = connect(server_);
  if (!c.http) return {Status::Unreachable, unreachable_text(c.host)};
  // An empty name would make CUPS pick the default printer: the caller named none.
  if (printer.empty()) return {Status::NoSuchPrinter, "no printer name"};

  cups_dest_t* dest = cupsGetNamedDest(c.http.get(), printer.c_str(), nullptr);
  if (!dest) {
    if (cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND || !failed(cupsLastError())) {
      return {Status::NoSuchPrinter, cupsLastErrorString()};
    }
    return {Status::Refused, cupsLastErrorString()};
  }
  const std::string queue = dest->name;  // without any "/instance" part
  cupsFreeDests(1, dest);

  cups_option_t raw{const_cast<char*>("raw"), const_cast<char*>("true")};
  const int job = cupsPrintFile2(c.http.get(), queue.c_str(), file.c_str(), title.c_str(), 1, &raw);
  if (job == 0) return {Status::Refused, cupsLastErrorString()};
  return {Status::Sent, {}};
}

}  // namespace orv::platform
