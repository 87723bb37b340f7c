#include "devices/scanner/desktop_name.hpp"

#include "devices/scanner/messages.hpp"
#include "devices/scanner/text.hpp"

namespace orv::devices::scanner {

std::string desktop_name(const platform::EnvLookup& env, const HostNameLookup& host_name) {
  std::optional<std::string> raw = env("COMPUTERNAME");
  if (!raw) raw = env("HOSTNAME");
  if (!raw && host_name) raw = host_name();
  std::string name = raw ? clean_text(*raw, 40) : std::string();
  return name.empty() ? msg::kDefaultDesktopName : name;
}

}  // namespace orv::devices::scanner
