/*
 * Walks the system's linked list of interface addresses and turns the IPv4 and IPv6 ones into
 * text. An interface with several addresses appears once for each. A failed query gives an empty
 * vector, which looks the same as having no addresses.
 */
#include "platform/network_interfaces.hpp"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

namespace orv::platform {

std::vector<InterfaceAddress> list_interface_addresses() {
  std::vector<InterfaceAddress> out;
  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) != 0) return out;
  for (const ifaddrs* it = list; it; it = it->ifa_next) {
    // An entry may carry no address, so the pointer is checked before its family is read.
    if (!it->ifa_addr || !(it->ifa_flags & IFF_UP)) continue;
    char text[INET6_ADDRSTRLEN] = {};
    const int family = it->ifa_addr->sa_family;
    const void* raw = nullptr;
    if (family == AF_INET) raw = &reinterpret_cast<const sockaddr_in*>(it->ifa_addr)->sin_addr;
    if (family == AF_INET6) raw = &reinterpret_cast<const sockaddr_in6*>(it->ifa_addr)->sin6_addr;
    // Other address families leave raw null and are dropped here.
    if (!raw || !::inet_ntop(family, raw, text, sizeof text)) continue;
    out.push_back({it->ifa_name ? it->ifa_name : "", text});
  }
  ::freeifaddrs(list);
  return out;
}

}  // namespace orv::platform
