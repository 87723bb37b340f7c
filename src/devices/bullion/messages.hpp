/*
 * Gives parsing, fetching and the commands one set of failure texts, so the same cause reads the
 * same wherever it is found. A full message is a prefix such as kRequestFailed followed directly
 * by a reason, which is why the prefixes end in a colon and a space. Two reasons are fmt patterns
 * that fetch fills in first.
 */
#pragma once

// The live rate sheet's own texts: command failures and the reasons an address is refused.
namespace orv::devices::bullion {

// Command failures; the reason follows.
inline constexpr const char* kRequestFailed = "Live rate feed request failed: ";
// For an answer that arrived but cannot be used: too large, or not UTF-8.
inline constexpr const char* kReadFailed = "Live rate feed read failed: ";
inline constexpr const char* kUnauthorized = "Unauthorized";
inline constexpr const char* kDenySettings = "UNAUTHORIZED_IPC_CALL: You do not have permission to change settings.";

// Why a source or an address is not fetched.
inline constexpr const char* kNoSource = "no live rate source is set up";
inline constexpr const char* kSettingUnreadable = "the live rate source setting is not readable";
inline constexpr const char* kAddressUnreadable = "the live rate source address cannot be read";
inline constexpr const char* kHttpsOnly = "the live rate source must be an https:// address";
inline constexpr const char* kNoUserInfo = "the live rate source address may not hold a user name or password";
inline constexpr const char* kQueryOrFragment = "the live rate source address may not hold a query (?…) or fragment (#…)";
// Also the answer when the site address is empty or has a path of its own.
inline constexpr const char* kNotTheDealer = "the live rate sheet must be on the dealer's own site";
inline constexpr const char* kBadHost = "the live rate source's host name may hold only letters, digits, - and .";
inline constexpr const char* kBadPath = "the live rate source's path may hold only letters, digits, -, _, . and /";
inline constexpr const char* kBadSheetId = "the live rate sheet id may hold only letters, digits, - and _";
inline constexpr const char* kNotASheet =
    "the address must end in /VOTSBroadcastStreaming/Services/xml/GetLiveRateByTemplateID/ and the sheet id";
inline constexpr const char* kNoSheetId = "the address has no sheet id after GetLiveRateByTemplateID/";

// Why a fetch ended without a sheet.
inline constexpr const char* kClientFailed = "the HTTP client could not start";
// Formatted through fmt::runtime, so a placeholder without a matching argument compiles but throws
// when the message is built.
inline constexpr const char* kTooLarge = "the answer is larger than {} bytes";  // bytes
inline constexpr const char* kNotText = "the answer is not UTF-8 text";
inline constexpr const char* kRedirectElsewhere = "the sheet's server sent the request to another site";
inline constexpr const char* kSheetBusy = "another rate sheet request is under way; try again in a moment";
inline constexpr const char* kTooManyRedirects = "Maximum ({}) redirects followed";  // count

}  // namespace orv::devices::bullion
