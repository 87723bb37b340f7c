#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/fingerprint.hpp"

namespace orv::ipc {
class CommandTable;
}

namespace orv::auth {

// The signed-in OS account's name: USER, else USERNAME, else "unknown".
std::string os_account_name(const std::function<std::optional<std::string>(const char*)>& env);

// The reason text of an availability answer; empty when available.
std::string availability_reason(platform::FingerprintAvailability availability);

// Shows the prompt; nothing when verified, else the text to answer with.
std::optional<std::string> fingerprint_prompt(platform::FingerprintVerifier& verifier, const std::string& message);

// biometric_status, _enrollments_here, _enrollments_all, _enroll, _unlock, _remove.
void register_biometric_commands(ipc::CommandTable& table);

}  // namespace orv::auth
