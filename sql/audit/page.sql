-- needs: audit.view
-- Audit rows newest first, older than the last row shown (?3 timestamp, ?4 id; the first page
-- passes '9999' and ''), of one module (?1, '' for all) and holding a text (?2, lower case, '' for
-- any) in the action, user or record reference; ?5 rows.
SELECT id, timestamp, user_id, module, action, record_ref, hostname
FROM audit_log
WHERE timestamp <= ?3 AND (timestamp < ?3 OR id < ?4)
  AND (?1 = '' OR module = ?1)
  AND (?2 = ''
       OR instr(lower(COALESCE(action, '')), ?2) > 0
       OR instr(lower(COALESCE(user_id, '')), ?2) > 0
       OR instr(lower(COALESCE(record_ref, '')), ?2) > 0)
ORDER BY timestamp DESC, id DESC
LIMIT ?5
