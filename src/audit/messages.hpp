#pragma once

// The audit trail's own error texts.
namespace orv::audit {

inline constexpr const char* kUnauthorized = "Unauthorized";
inline constexpr const char* kNotSignedInUser =
    "UNAUTHORIZED_IPC_CALL: Audit entries can only be written for the signed-in user.";

}  // namespace orv::audit
