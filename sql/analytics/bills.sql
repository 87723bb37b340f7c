-- needs: reports.view
-- The bills from ?1 to ?2 (YYYY-MM-DD, both included; returned, cancelled and draft bills left
-- out), read once and answered as three kinds of rows:
--   'day'      one per day with bills: how many (`bills`), the totals of the sale and estimate
--              bills (`sales`) and of the purchase bills (`purchases`), and for the sale and
--              estimate bills the sum of their payments' amounts (`cash`) and of their balance due
--              (`credit`);
--   'sale'     the ten largest sale and estimate bills, `place` 1 the largest (of equal ones the
--              earlier day, then the one stored first): `id`, `bill_number`, `date`, `total` and
--              the customer's `name` when the customer is known;
--   'customer' the ten customers whose sale and estimate bills add up to the most (`total`),
--              `place` 1 the largest (of equal ones the one whose first bill came first), with the
--              customer's id as `id` and the `name` when the customer is still on the list; bills
--              without a customer are left out.
-- Numbers are read as the screens read them: stored numbers, and text that is a plain decimal
-- number (" 500", "+.5"); anything else is 0, and a payments list that is not a JSON list holds
-- nothing.
WITH s AS MATERIALIZED (
  SELECT rowid AS r, date(date) AS day, customer_id,
    CASE WHEN COALESCE(bill_type, '') IN ('', 'GST Invoice', 'sale', 'sales', 'Estimate', 'quotation') THEN 1
         WHEN bill_type = 'purchase' THEN 2 ELSE 0 END AS kind,
    CASE WHEN typeof(total) IN ('integer', 'real') THEN total ELSE 0 END AS total,
    CASE WHEN typeof(balance_due) IN ('integer', 'real') THEN balance_due ELSE 0 END AS balance,
    CASE WHEN COALESCE(bill_type, '') IN ('', 'GST Invoice', 'sale', 'sales', 'Estimate', 'quotation')
              AND json_valid(payments) THEN (
      SELECT TOTAL(COALESCE(
        NULLIF(CAST(payments -> (p.fullkey || '.amount') AS REAL), 0),
        CASE WHEN typeof(payments ->> (p.fullkey || '.amount')) = 'text' THEN (
          SELECT CASE WHEN u <> '' AND u <> '.' AND u NOT GLOB '*[^0-9.]*' AND u NOT GLOB '*.*.*' THEN CAST(s AS REAL) END
          FROM (SELECT s, CASE WHEN substr(s, 1, 1) IN ('+', '-') THEN substr(s, 2) ELSE s END AS u
                FROM (SELECT trim(payments ->> (p.fullkey || '.amount'), char(9, 10, 11, 12, 13, 32, 160, 5760, 8192, 8193, 8194, 8195, 8196, 8197, 8198, 8199, 8200, 8201, 8202, 8232, 8233, 8239, 8287, 12288, 65279)) AS s))) END,
        0))
      FROM json_each(payments) AS p
      WHERE typeof(p.key) = 'integer' AND p.type = 'object') END AS cash
  FROM bills
  WHERE date(date) >= date(?1) AND date(date) <= date(?2) AND bill_type != 'returned'
    AND COALESCE(status, 'final') NOT IN ('cancelled', 'draft')
)
SELECT 'day' AS kind, day, COUNT(*) AS bills, TOTAL(CASE kind WHEN 1 THEN total END) AS sales,
  TOTAL(CASE kind WHEN 2 THEN total END) AS purchases, TOTAL(cash) AS cash,
  TOTAL(CASE kind WHEN 1 THEN balance END) AS credit,
  NULL AS place, NULL AS id, NULL AS bill_number, NULL AS date, NULL AS total, NULL AS name
FROM s
GROUP BY day
UNION ALL
SELECT * FROM (
  SELECT 'sale', NULL, NULL, NULL, NULL, NULL, NULL, t.place, x.id, x.bill_number, x.date, t.total, c.name
  FROM (
    SELECT r, total, row_number() OVER (ORDER BY total DESC, day, r) AS place
    FROM (SELECT r, day, total FROM s WHERE kind = 1 ORDER BY total DESC, day, r LIMIT 10)
  ) AS t
  JOIN bills AS x ON x.rowid = t.r
  LEFT JOIN customers AS c ON c.id = x.customer_id
  ORDER BY t.place
)
UNION ALL
SELECT * FROM (
  SELECT 'customer', NULL, NULL, NULL, NULL, NULL, NULL, t.place, t.customer_id, NULL, NULL, t.total, c.name
  FROM (
    SELECT customer_id, total, row_number() OVER (ORDER BY total DESC, first_seen) AS place
    FROM (
      SELECT customer_id, MIN(unixepoch(day) / 86400 * 10000000000 + r) AS first_seen, TOTAL(total) AS total
      FROM s
      WHERE kind = 1 AND COALESCE(customer_id, '') <> ''
      GROUP BY customer_id
      ORDER BY total DESC, first_seen
      LIMIT 10
    )
  ) AS t
  LEFT JOIN customers AS c ON c.id = t.customer_id
  ORDER BY t.place
)
