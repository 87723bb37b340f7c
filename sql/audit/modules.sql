-- needs: audit.view
SELECT DISTINCT module FROM audit_log WHERE module IS NOT NULL AND module <> '' ORDER BY module
