-- needs: customers.view
-- The customer types stored, with how many customers have each: the directory's type filter.
SELECT tier, COUNT(*) AS n FROM customers GROUP BY tier ORDER BY tier
