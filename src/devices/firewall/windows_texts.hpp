#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orv::devices::firewall {

inline constexpr const char* kBatchFileName = "orvenil_mobile_firewall.cmd";

// The batch file that Windows runs elevated: drops any rule of that name and any inbound rule
// naming the executable, then allows inbound TCP on `ports` (netsh takes them as a comma
// list) for every profile. Lines end in CR LF; a "%" in a value is doubled so cmd.exe does not
// expand it.
std::string windows_firewall_batch(std::string_view rule_name, std::string_view exe_path,
                                   const std::vector<std::uint16_t>& ports);

// PowerShell's -Command text that runs the batch file elevated and waits for it; exits 1
// when the user declines. A "'" in the path is doubled, as PowerShell's quoting wants.
std::string windows_elevation_command(std::string_view batch_path);

}  // namespace orv::devices::firewall
