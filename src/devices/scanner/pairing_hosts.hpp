#pragma once

#include <string>
#include <vector>

#include "platform/network_interfaces.hpp"

namespace orv::devices::scanner {

// How likely a phone can reach this computer under an IPv4 address: 0 (hotspot and tethering
// networks) is best, 4 worst. `address` is in host byte order.
int host_rank(unsigned long address);

// The IPv4 addresses a phone on the local network can use, best first: no loopback, no
// link-local, no 0.0.0.0, no IPv6, no tunnel or Apple-internal interfaces, no repeats; equal
// ranks keep the order the system listed them in.
std::vector<std::string> pairing_hosts(const std::vector<platform::InterfaceAddress>& addresses);

}  // namespace orv::devices::scanner
