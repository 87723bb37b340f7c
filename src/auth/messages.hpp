/*
 * Holds the answer texts as inline constants, so that every source file including them shares one
 * definition, plus two small functions for texts that carry a count. Some constants are complete
 * sentences, some are fmt patterns whose {} marks the caller fills, and some end in a space
 * because a detail is meant to follow. Limits quoted in a text are plain words here: the code that
 * checks them keeps its own numbers, and the two have to be changed together.
 */
#pragma once

#include <cstdint>
#include <string>

// Texts of sign-in, users, permissions and fingerprint sign-in, shown to staff unchanged.
namespace orv::auth::msg {

inline constexpr const char* kEmployeeIdRule = "User ID must be 1–32 letters, digits, - or _.";
inline constexpr const char* kNameRule = "Enter a name (up to 60 characters).";
inline constexpr const char* kPinRule = "PIN must be 4 to 8 digits.";
inline constexpr const char* kSuperAdminCreated = "Super Admin created";
inline constexpr const char* kSetupDone = "Setup has already been completed on this computer.";

inline constexpr const char* kLoginOk = "Login successful";
// One refusal for an unknown employee ID, a wrong PIN and an inactive account, so that a guess
// learns nothing about which IDs exist or are switched off.
inline constexpr const char* kSignInRefused = "Employee ID or PIN is not right.";
// Told only to someone who gave the account's right PIN.
inline constexpr const char* kInactive = "Account is inactive";
// While an employee ID is locked out after too many wrong PINs; `minutes` is rounded up, at least 1.
inline std::string locked_out(std::int64_t minutes) {
  // Zero and negative values take this branch too, so the text never promises a wait of 0 minutes;
  // 2 gives "Try again in 2 minutes."
  if (minutes <= 1) return "Too many wrong PINs. Try again in 1 minute.";
  return "Too many wrong PINs. Try again in " + std::to_string(minutes) + " minutes.";
}

// The role commands pass this to user_for_token as the answer to a token that the session store
// does not know.
inline constexpr const char* kLogInAgain = "UNAUTHORIZED_IPC_CALL: Please log in again.";
inline constexpr const char* kOnlySuperAdminAdds = "Only a Super Admin can add users.";
inline constexpr const char* kPinRequired = "PIN is required for new users";
inline constexpr const char* kLastSuperAdmin = "This is the only Super Admin. Make someone else Super Admin first.";
inline constexpr const char* kOwnRowOnly = "You can only change your own name and PIN.";
inline constexpr const char* kUserCreated = "User created";
inline constexpr const char* kUserUpdated = "User updated";
inline constexpr const char* kSuperAdminFlag = "VALIDATION_ERROR: isSuperAdmin must be 0 or 1.";
inline constexpr const char* kActiveFlag = "VALIDATION_ERROR: isActive must be 0 or 1.";
// Not interchangeable with kNameRule: this text allows 100 characters, that one 60.
inline constexpr const char* kUserNameRule = "Enter a name (up to 100 characters).";
inline constexpr const char* kCurrentPinNeeded = "Enter your current PIN to set a new one.";
inline constexpr const char* kCurrentPinWrong = "Your current PIN is not right.";

inline constexpr const char* kUnauthorized = "Unauthorized";
inline constexpr const char* kSessionExpired = "UNAUTHORIZED_IPC_CALL: Invalid or expired session token.";

// An admin's PIN asked for on someone else's screen (a bill over the credit limit).
inline constexpr const char* kNotAnAdmin = "Invalid Admin credentials or user is not an Admin.";

// Commands kept for those who may change the shop's settings.
inline constexpr const char* kDenySettings = "UNAUTHORIZED_IPC_CALL: You do not have permission to change settings.";

// Roles and their permission maps.
inline constexpr const char* kRolesSuperAdminOnly = "Only a Super Admin can change roles.";
// The 40 repeats kMaxNameChars in role_commands.cpp; changing one alone would make the refusal
// state the wrong limit.
inline constexpr const char* kRoleNameRule = "Enter a role name (up to 40 characters).";
// The 32 repeats kMaxIdChars in role_commands.cpp, and the characters listed are the ones
// valid_role_id accepts.
inline constexpr const char* kRoleIdRule = "A role id is 1 to 32 lower-case letters, digits, - or _.";
inline constexpr const char* kRoleNameTaken = "Another role already has this name.";
inline constexpr const char* kNoSuchRole = "No such role.";
// A pattern for fmt::format with one argument, the module name. It is passed through fmt::runtime
// because a const char* constant is not a format string checked at compile time, so a wrong number
// of marks shows up only when the text is built.
inline constexpr const char* kUnknownModule = "Unknown permission module: {}";
inline constexpr const char* kModuleNotObject = "Permissions of {} must be a set of actions.";
// Takes the module first and then the action, so billing and refund read as "billing.refund".
inline constexpr const char* kUnknownAction = "Unknown permission action: {}.{}";
inline constexpr const char* kNotBoolean = "Permission {}.{} must be true or false.";
inline constexpr const char* kAdminRoleEmpty = "The Admin role must keep at least one permission.";
// Filled with the role's stored name, not its id, so a renamed role is refused under the name
// staff see.
inline constexpr const char* kBuiltInRole = "{} is a built-in role and cannot be deleted.";
inline constexpr const char* kRoleCreated = "Role created";
inline constexpr const char* kRoleSaved = "Role saved";
inline constexpr const char* kRoleDeleted = "Role deleted";
// delete_role calls this only with a count above zero. The singular needs its own sentence because
// noun, verb and pronoun all change: 1 gives "1 user still has", 3 gives "3 users still have".
inline std::string role_still_held(std::int64_t users) {
  if (users == 1) return "1 user still has this role. Give them another role first.";
  return std::to_string(users) + " users still have this role. Give them another role first.";
}

// Fingerprint sign-in.
inline constexpr const char* kNoReader = "This PC has no fingerprint reader.";
#ifdef _WIN32
// The Windows text also names the settings page, which exists only there; both branches must
// define the same constant so that callers need no platform check.
inline constexpr const char* kNotSetUp =
    "No fingerprint is set up for this Windows account yet (Settings → Sign-in options).";
#else
inline constexpr const char* kNotSetUp = "No fingerprint is set up for this account yet.";
#endif
inline constexpr const char* kDisabledByPolicy = "Fingerprint sign-in is disabled by system policy.";
inline constexpr const char* kReaderUnavailable = "The fingerprint reader is unavailable on this PC.";
inline constexpr const char* kEmptyPrompt = "Internal error: empty fingerprint prompt text.";
// Ends in a colon and a space so that the cause can be appended directly.
inline constexpr const char* kPromptNotShown = "Could not show the fingerprint prompt: ";
inline constexpr const char* kCannotConfigure = "This computer cannot be configured for fingerprint authentication.";
inline constexpr const char* kPromptClosed = "The fingerprint prompt closed unexpectedly.";
inline constexpr const char* kNotVerified = "Fingerprint not recognised.";
inline constexpr const char* kEnrollNeedsLogin = "Log in with your PIN before enrolling a fingerprint.";
inline constexpr const char* kEnrollOwnOnly = "You can only enable fingerprint login for your own account.";
inline constexpr const char* kNoSuchActiveUser = "No such active user";
// Ends in a space, ready for a name to be appended; used alone it would be an unfinished sentence.
inline constexpr const char* kEnrolled = "Fingerprint login enabled for ";
inline constexpr const char* kNotEnrolledHere = "No fingerprint is enrolled for this user on this computer account.";
inline constexpr const char* kFingerprintOk = "Fingerprint verified";
inline constexpr const char* kRemoveOwnOnly = "You can only disable fingerprint login for your own account.";
inline constexpr const char* kRemoved = "Fingerprint login disabled";

}  // namespace orv::auth::msg
