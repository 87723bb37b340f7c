#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "db/connection.hpp"

namespace orv::audit {

// What an audit row records: who did what to which record, with snapshots (JSON texts, "{}"
// when none was taken) before and after.
struct AuditEvent {
  std::string user_id;
  std::string module;
  std::string action;
  std::string record_ref;
  std::string before_state;
  std::string after_state;
};

// What the writer stamps on every row: a new id, the time and the computer.
struct AuditStamp {
  std::string id;         // random version-4 UUID, lower-case with hyphens
  std::string timestamp;  // RFC 3339 local time with nanoseconds and offset
  std::string hostname;   // the host name, or "unknown"
};

// Writes one audit_log row. Takes the DbState lock itself for the single insert, so the caller
// must not hold it: guarded commands call this after their own transaction has committed, and a
// failure here (thrown as DbError with the engine's text) leaves that change in place.
void write_audit(db::DbState& db, const AuditEvent& event);

// The insert itself, with the stamp given; write_audit stamps with new_stamp().
void insert_audit(db::DbState& db, const AuditEvent& event, const AuditStamp& stamp);
void insert_audit_row(db::Connection& conn, const AuditEvent& event, const AuditStamp& stamp);

// Writes the row inside the caller's open transaction, so the change and its audit row are
// kept or lost together (and the file is synced once for both).
void write_audit_in(db::Connection& conn, const AuditEvent& event);

AuditStamp new_stamp();

// `when` in local time as RFC 3339 with nine fractional digits and the UTC offset,
// e.g. "2024-03-01T15:30:00.987650900+05:30" (UTC itself is "+00:00").
std::string rfc3339_local(std::chrono::system_clock::time_point when);

// The computer's host name as read by `read`, or "unknown" when it gives nothing usable.
// `read` defaults to gethostname().
std::string host_name(const std::function<std::optional<std::string>()>& read = {});

}  // namespace orv::audit
