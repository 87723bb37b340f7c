#pragma once

namespace orv::app {

inline constexpr const char* kProductName = "Orvenil Zodizezud Billing";
inline constexpr const char* kVersion = "1.0.0";
// Names the data folder only.
inline constexpr const char* kAppIdentifier = "in.orvenil.desk";

}  // namespace orv::app
