#include "devices/firewall/windows_texts.hpp"

namespace orv::devices::firewall {
namespace {

std::string doubled(std::string_view text, char c) {
  std::string out;
  for (char x : text) {
    out += x;
    if (x == c) out += c;
  }
  return out;
}

}  // namespace

std::string windows_firewall_batch(std::string_view rule_name, std::string_view exe_path,
                                   const std::vector<std::uint16_t>& ports) {
  const std::string rule = doubled(rule_name, '%');
  const std::string exe = doubled(exe_path, '%');
  std::string list;
  for (auto port : ports) list += (list.empty() ? "" : ",") + std::to_string(port);
  std::string out;
  out += "@echo off\r\n";
  out += "netsh advfirewall firewall delete rule name=\"" + rule + "\"\r\n";
  out += "netsh advfirewall firewall delete rule name=all dir=in program=\"" + exe + "\"\r\n";
  out += "netsh advfirewall firewall add rule name=\"" + rule + "\" dir=in action=allow protocol=TCP localport=" + list +
         " profile=any\r\n";
  return out;
}

std::string windows_elevation_command(std::string_view batch_path) {
  return "try { Start-Process -FilePath cmd.exe -ArgumentList '/c \"" + doubled(batch_path, '\'') +
         "\"' -Verb RunAs -Wait -WindowStyle Hidden; exit 0 } catch { exit 1 }";
}

}  // namespace orv::devices::firewall
