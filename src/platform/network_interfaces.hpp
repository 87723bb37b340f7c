#pragma once

#include <string>
#include <vector>

namespace orv::platform {

struct InterfaceAddress {
  std::string interface;  // e.g. "wlan0"
  std::string address;    // numeric text, IPv4 or IPv6
};

// Addresses of the interfaces that are up, in the order the system lists them.
std::vector<InterfaceAddress> list_interface_addresses();

}  // namespace orv::platform
