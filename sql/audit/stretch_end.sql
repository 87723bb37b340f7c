-- needs: audit.view
-- The last row of the stretch of ?3 + 1 rows after (?1 timestamp, ?2 id); none when the stretch
-- reaches the oldest row.
SELECT timestamp, id
FROM audit_log
WHERE timestamp <= ?1 AND (timestamp < ?1 OR id < ?2)
ORDER BY timestamp DESC, id DESC
LIMIT 1 OFFSET ?3
