/*
 * Builds audit rows and inserts them into audit_log. The caller supplies the event, new_stamp adds
 * id, time and host name, and insert_audit_row binds both into one statement. Two routes lead
 * there: write_audit goes through DbState, while write_audit_in uses a connection the caller
 * already holds.
 */
#include "audit/audit.hpp"

#include <climits>
#include <ctime>

#include <fmt/format.h>
#include <unistd.h>

#include "core/uuid.hpp"
#include "db/statement.hpp"

namespace orv::audit {
namespace {

// The buffer is zeroed and its last byte is kept out of the call, so the text is terminated
// whatever gethostname writes.
std::optional<std::string> read_gethostname() {
  char buf[HOST_NAME_MAX + 1] = {};
  if (gethostname(buf, sizeof buf - 1) != 0) return std::nullopt;
  return std::string(buf);
}

}  // namespace


std::string rfc3339_local(std::chrono::system_clock::time_point when) {
  using namespace std::chrono;
  const auto since_epoch = when.time_since_epoch();
  auto secs = duration_cast<seconds>(since_epoch);
  auto nanos = duration_cast<nanoseconds>(since_epoch - secs).count();
  // duration_cast rounds toward zero, so 0.25 s before 1970 gives 0 seconds and -250,000,000
  // nanoseconds; this turns it into -1 second and 750,000,000.
  if (nanos < 0) {  // before 1970: keep the fraction positive
    secs -= seconds(1);
    nanos += 1'000'000'000;
  }
  const std::time_t t = static_cast<std::time_t>(secs.count());
  std::tm local{};
  localtime_r(&t, &local);
  const long offset = local.tm_gmtoff;  // seconds east of UTC
  // The sign is printed separately, so hours and minutes come from the absolute value: -12,600
  // seconds gives 210 minutes and "-03:30".
  const long minutes = (offset < 0 ? -offset : offset) / 60;
  return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:09}{}{:02}:{:02}", local.tm_year + 1900, local.tm_mon + 1,
                     local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, nanos, offset < 0 ? '-' : '+',
                     minutes / 60, minutes % 60);
}

std::string host_name(const std::function<std::optional<std::string>()>& read) {
  const auto name = read ? read() : read_gethostname();
  if (!name || name->empty()) return "unknown";
  return *name;
}

AuditStamp new_stamp() { return {orv::new_uuid(), rfc3339_local(std::chrono::system_clock::now()), host_name()}; }

void insert_audit_row(db::Connection& conn, const AuditEvent& event, const AuditStamp& stamp) {
  db::Statement st(conn,
                   "INSERT INTO audit_log (id, timestamp, user_id, module, action, record_ref, before_state, "
                   "after_state, hostname) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)");
  // The order must match the column list above, as the loop binds by position, starting at 1.
  const std::string* values[] = {&stamp.id,           &stamp.timestamp,   &event.user_id,
                                 &event.module,       &event.action,      &event.record_ref,
                                 &event.before_state, &event.after_state, &stamp.hostname};
  int position = 1;
  for (const std::string* v : values) st.bind_text(position++, *v);
  st.run();
}

void insert_audit(db::DbState& db, const AuditEvent& event, const AuditStamp& stamp) {
  db.with([&](db::Connection& conn) { insert_audit_row(conn, event, stamp); });
}

// The stamp is made before insert_audit is entered, so the database lock is not held while the id
// and host name are obtained.
void write_audit(db::DbState& db, const AuditEvent& event) { insert_audit(db, event, new_stamp()); }

void write_audit_in(db::Connection& conn, const AuditEvent& event) { insert_audit_row(conn, event, new_stamp()); }

}  // namespace orv::audit
