-- needs: customers.view
-- The customer field's answer for the text ?1: customers with a word of their name, phone or city
-- starting with each word typed (the phone also matches by its last ten, five or four digits). A
-- customer named exactly the text comes first, then names starting with it, then name order; at
-- most ?2 of them. One or two letters match a good part of the shop: those are read along the name
-- index, which stops after ?2, with a customer named exactly them (as typed, in capitals, in small
-- letters or with a capital first) looked up first.
SELECT *
FROM (SELECT *
      FROM (SELECT c.*
            FROM customers c
            WHERE length(trim(?1)) <= 2
              AND c.name IN (trim(?1), upper(trim(?1)), lower(trim(?1)),
                             upper(substr(trim(?1), 1, 1)) || lower(substr(trim(?1), 2)))
            ORDER BY c.name, c.id
            LIMIT ?2)
      UNION ALL
      SELECT *
      FROM (SELECT c.*
            FROM customers c INDEXED BY idx_customers_name
            WHERE length(trim(?1)) <= 2
              AND c.name NOT IN (trim(?1), upper(trim(?1)), lower(trim(?1)),
                                 upper(substr(trim(?1), 1, 1)) || lower(substr(trim(?1), 2)))
              AND c.rowid IN (SELECT rowid FROM customer_words
                              WHERE customer_words MATCH '"' || replace(replace(trim(?1), '"', '""'), ' ', '"* "') || '"*')
            ORDER BY c.name, c.id
            LIMIT ?2)
      UNION ALL
      SELECT *
      FROM (SELECT c.*
            FROM customers c
            WHERE length(trim(?1)) > 2
              AND c.rowid IN (SELECT rowid FROM customer_words
                              WHERE customer_words MATCH '"' || replace(replace(trim(?1), '"', '""'), ' ', '"* "') || '"*')
            ORDER BY lower(trim(c.name)) = lower(trim(?1)) DESC,
                     substr(lower(trim(c.name)), 1, length(trim(?1))) = lower(trim(?1)) DESC,
                     c.name, c.id
            LIMIT ?2))
LIMIT ?2
