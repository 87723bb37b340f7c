#pragma once

// Answers of the firewall commands.
namespace orv::devices::firewall::msg {

inline constexpr const char* kFixed = "Phones can now connect to this computer.";
#ifdef _WIN32
inline constexpr const char* kNotGranted = "Windows did not grant administrator permission.";
#else
inline constexpr const char* kNotGranted = "The system did not grant administrator permission.";
#endif
inline constexpr const char* kNotAdded = "The firewall rule could not be added.";

}  // namespace orv::devices::firewall::msg
