/*
 * Fixed answer texts that the host commands return for refused or failed saves.
 */
#pragma once

// Answers of the host commands, shown to staff unchanged.
namespace orv::app::msg {

inline constexpr const char* kUnauthorized = "Unauthorized";
// Ends in a colon and a space because the decoder's reason is appended directly; kWriteFailed does
// the same with the system's error text.
inline constexpr const char* kInvalidData = "Invalid file data: ";
inline constexpr const char* kWriteFailed = "Failed to write file: ";
inline constexpr const char* kSaveNeedsDesktop =
    "Files are saved through the desktop window; in a browser the file is downloaded instead.";
inline constexpr const char* kSaveNotChosen = "Choose where to save the file in the save window first.";
inline constexpr const char* kSaveInsideData = "Files cannot be saved inside Orvenil's data folder.";

}  // namespace orv::app::msg
