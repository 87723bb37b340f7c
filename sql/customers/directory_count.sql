-- needs: customers.view
-- How many customers the directory's filters let through (?1 words, ?2 type, ?3 least points, as
-- the directory pages read them).
SELECT COUNT(*) AS n
FROM customers
WHERE (trim(?1) = ''
       OR rowid IN (SELECT rowid FROM customer_words
                    WHERE customer_words MATCH '"' || replace(replace(trim(?1), '"', '""'), ' ', '"* "') || '"*'))
  AND (?2 = '' OR COALESCE(NULLIF(trim(tier), ''), 'Retail') = ?2)
  AND (?3 IS NULL OR COALESCE(loyalty_points, 0) >= CAST(?3 AS INTEGER))
