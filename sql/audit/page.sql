-- needs: audit.view
-- One stretch of the audit log, newest first: the ?5 rows after the last row of the stretch
-- before (?3 timestamp, ?4 id; the first stretch passes '9999' and ''), keeping those of one
-- module (?1, '' for all) that hold a text (?2, lower case, '' for any) in the action, the user's
-- id or name, or the record reference. Each row carries the name of its user (none when the user
-- is gone). A stretch is read along the time index and is never longer than ?5 rows, so a rare
-- search never holds the database for long; audit/stretch_end gives where it ended.
SELECT l.id, l.timestamp, l.user_id, u.name AS user_name, l.module, l.action, l.record_ref, l.hostname
FROM (SELECT id, timestamp, user_id, module, action, record_ref, hostname
      FROM audit_log
      WHERE timestamp <= ?3 AND (timestamp < ?3 OR id < ?4)
      ORDER BY timestamp DESC, id DESC
      LIMIT ?5) l
LEFT JOIN users u ON u.id = l.user_id
WHERE (?1 = '' OR l.module = ?1)
  AND (?2 = ''
       OR instr(lower(COALESCE(l.action, '')), ?2) > 0
       OR instr(lower(COALESCE(l.user_id, '')), ?2) > 0
       OR instr(lower(COALESCE(u.name, '')), ?2) > 0
       OR instr(lower(COALESCE(l.record_ref, '')), ?2) > 0)
ORDER BY l.timestamp DESC, l.id DESC
