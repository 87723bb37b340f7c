#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "devices/scanner/hub.hpp"

namespace orv::devices::scanner {

// The hub on the real system: its network interfaces, host name and firewall (whose rule is
// remembered in `data_dir`).
std::shared_ptr<ScannerHub> make_system_hub(std::string pairing_code, std::uint16_t port,
                                            const std::filesystem::path& data_dir);

}  // namespace orv::devices::scanner
