-- needs: inventory.view
SELECT COALESCE(NULLIF(status, ''), 'in_stock') AS tab, COUNT(*) AS n FROM items GROUP BY 1
