-- needs: customers.view
-- The customer field's answer for the text ?1: customers with a word of their name, phone or city
-- starting with each word typed (the phone also matches by its last five or four digits). A
-- customer named exactly the text comes first, then names starting with it, then name order;
-- at most ?2 of them.
SELECT c.*
FROM customers c
WHERE c.rowid IN (SELECT rowid FROM customer_words
                  WHERE customer_words MATCH '"' || replace(replace(trim(?1), '"', '""'), ' ', '"* "') || '"*')
ORDER BY lower(trim(c.name)) = lower(trim(?1)) DESC,
         substr(lower(trim(c.name)), 1, length(trim(?1))) = lower(trim(?1)) DESC,
         c.name, c.id
LIMIT ?2
