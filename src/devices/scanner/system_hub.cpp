#include "devices/scanner/system_hub.hpp"

#include "devices/scanner/desktop_name.hpp"
#include "platform/firewall.hpp"
#include "platform/host_name.hpp"

namespace orv::devices::scanner {

std::shared_ptr<ScannerHub> make_system_hub(std::string pairing_code, std::uint16_t port,
                                            const std::filesystem::path& data_dir) {
  return std::make_shared<ScannerHub>(ScannerHub::Setup{
      std::move(pairing_code),
      port,
      desktop_name(platform::real_env, platform::system_host_name),
      platform::list_interface_addresses,
      platform::system_firewall_rule(data_dir),
  });
}

}  // namespace orv::devices::scanner
