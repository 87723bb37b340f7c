#pragma once

// The data store's own error texts, shown to the user unchanged.
namespace orv::db {

inline constexpr const char* kUnauthorized = "Unauthorized";
inline constexpr const char* kStatementNotAllowed = "Statement not allowed";
inline constexpr const char* kPermissionDenied = "PERMISSION_DENIED: Your role does not allow this.";
inline constexpr const char* kMultipleStatements = "Multiple statements provided";
inline constexpr const char* kNoStatement = "No statement provided";
// Placeholders: the number of values given, then the number the statement needs.
inline constexpr const char* kWrongParameterCount = "Wrong number of parameters passed to query. Got {}, needed {}";
inline constexpr const char* kExecuteReturnedRows = "Execute returned results - did you mean to call query?";

}  // namespace orv::db
