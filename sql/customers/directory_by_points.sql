-- needs: customers.view
-- One page of the customer directory with the most loyalty points first (then name order): ?4 customers
-- from the ?5th on, of those with a word starting with each word of ?1 ('' for everyone), of
-- type ?2 ('' for any; a customer without one reads "Retail") and with at least ?3 loyalty
-- points (NULL for no limit). directory_count counts the same customers.
SELECT *
FROM customers
WHERE (trim(?1) = ''
       OR rowid IN (SELECT rowid FROM customer_words
                    WHERE customer_words MATCH '"' || replace(replace(trim(?1), '"', '""'), ' ', '"* "') || '"*'))
  AND (?2 = '' OR COALESCE(NULLIF(trim(tier), ''), 'Retail') = ?2)
  AND (?3 IS NULL OR COALESCE(loyalty_points, 0) >= CAST(?3 AS INTEGER))
ORDER BY loyalty_points DESC, name, id
LIMIT ?4 OFFSET ?5
