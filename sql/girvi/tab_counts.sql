-- needs: girvi.view
SELECT COALESCE(SUM(status IN ('active', 'defaulted')), 0) AS active, COALESCE(SUM(status = 'closed'), 0) AS closed FROM girvi
