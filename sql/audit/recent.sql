-- needs: audit.view
SELECT * FROM audit_log ORDER BY timestamp DESC LIMIT 1000
