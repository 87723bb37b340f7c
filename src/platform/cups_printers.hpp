#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace orv::platform {

// How handing a raw job to the print system ended.
struct RawJobOutcome {
  enum class Status {
    Sent,
    Unreachable,     // the print system did not answer: nothing was queued
    NoSuchPrinter,   // no installed printer has that name
    Refused,         // the print system answered with an error
  };
  Status status;
  std::string error;  // the print system's text, for every status but Sent
};

// The computer's installed printers and its print queue.
class SystemPrinters {
 public:
  virtual ~SystemPrinters() = default;
  // The printer names as the print system reports them, or its error text.
  virtual std::variant<std::vector<std::string>, std::string> names() = 0;
  // Queues the bytes of `file`, unchanged (no filtering), on `printer` under the job name `title`.
  virtual RawJobOutcome print_raw_file(const std::string& printer, const std::string& title,
                                       const std::filesystem::path& file) = 0;
};

// CUPS. `server` overrides the configured server (a host name or a local socket path).
class CupsPrinters final : public SystemPrinters {
 public:
  explicit CupsPrinters(std::optional<std::string> server = std::nullopt) : server_(std::move(server)) {}
  std::variant<std::vector<std::string>, std::string> names() override;
  RawJobOutcome print_raw_file(const std::string& printer, const std::string& title,
                               const std::filesystem::path& file) override;

 private:
  std::optional<std::string> server_;
};

}  // namespace orv::platform
