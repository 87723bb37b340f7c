-- needs: inventory.view
SELECT category, COUNT(*) AS pieces, SUM(gross_weight) AS gross_weight, SUM(net_weight) AS net_weight, SUM(fine_weight) AS fine_weight FROM items WHERE COALESCE(NULLIF(status, ''), 'in_stock') = 'in_stock' AND category IN ('Gold', 'Silver') GROUP BY category
