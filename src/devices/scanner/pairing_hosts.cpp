#include "devices/scanner/pairing_hosts.hpp"

#include <arpa/inet.h>

#include <algorithm>
#include <array>
#include <string_view>

namespace orv::devices::scanner {
namespace {

bool skipped_interface(std::string_view name) {
  static constexpr std::array<std::string_view, 6> kPrefixes{"utun", "awdl", "llw", "gif", "stf", "anpi"};
  // rfind from position 0 tests only the start of the name: "utun3" is skipped, "en0" is kept.
  return std::any_of(kPrefixes.begin(), kPrefixes.end(), [&](std::string_view p) { return name.rfind(p, 0) == 0; });
}

}  // namespace

int host_rank(unsigned long a) {
  const unsigned long first = a >> 24, second = (a >> 16) & 0xFF, third = (a >> 8) & 0xFF;
  if (first == 192 && second == 168 && (third == 42 || third == 43 || third == 137)) return 0;
  if (first == 172 && second == 20 && third == 10) return 0;
  if (first == 192 && second == 168) return 1;
  if (first == 10) return 2;
  if (first == 172 && second >= 16 && second <= 31) return 3;
  return 4;
}

std::vector<std::string> pairing_hosts(const std::vector<platform::InterfaceAddress>& addresses) {
  struct Host {
    std::string text;
    int rank;
  };
  std::vector<Host> hosts;
  for (const auto& entry : addresses) {
    if (skipped_interface(entry.interface)) continue;
    in_addr parsed{};
    if (::inet_pton(AF_INET, entry.address.c_str(), &parsed) != 1) continue;  // IPv6 or not an address
    // inet_pton stores network byte order, while the shifts here and in host_rank need the first
    // octet in the top bits.
    const unsigned long a = ntohl(parsed.s_addr);
    if ((a >> 24) == 127 || a == 0 || (a >> 16) == 0xA9FE) continue;  // loopback, unspecified, link-local
    char text[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &parsed, text, sizeof text);
    if (std::any_of(hosts.begin(), hosts.end(), [&](const Host& h) { return h.text == text; })) continue;
    hosts.push_back({text, host_rank(a)});
  }
  std::stable_sort(hosts.begin(), hosts.end(), [](const Host& x, const Host& y) { return x.rank < y.rank; });
  std::vector<std::string> out;
  for (auto& h : hosts) out.push_back(std::move(h.text));
  return out;
}

}  // namespace orv::devices::scanner
