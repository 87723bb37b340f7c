-- needs: credit_payments.view
WITH u AS MATERIALIZED (
  SELECT b.rowid AS r, b.customer_id, b.date, b.balance_due, b.payments
  FROM bills b
  WHERE b.balance_due > 0 AND COALESCE(b.status, 'final') NOT IN ('draft', 'cancelled')
    AND (b.bill_type IN ('GST Invoice', 'sale', 'sales', 'Estimate', 'quotation') OR b.bill_type = '') AND b.customer_id IS NOT NULL
    AND (?1 = '' OR date(b.date) IS NULL OR date(b.date) >= ?1)
    AND (?2 = '' OR date(b.date) IS NULL OR date(b.date) <= ?2)
    AND (?3 = '' OR b.sales_person_id = ?3)
),
p AS (
  SELECT u.customer_id, COALESCE(NULLIF(j.value ->> 'date', ''), u.date) AS at, j.value ->> 'amount' AS raw, u.r, j.key AS k
  FROM u, json_each(CASE WHEN json_valid(u.payments) AND json_type(u.payments) = 'array' THEN u.payments ELSE '[]' END) AS j
  WHERE j.type = 'object'
),
paid AS (
  SELECT customer_id, at, amount, row_number() OVER (PARTITION BY customer_id ORDER BY at DESC, r DESC, k DESC) AS n
  FROM (SELECT customer_id, at, r, k, CASE WHEN typeof(raw) IN ('integer', 'real') THEN raw
          WHEN typeof(raw) = 'text' AND trim(raw) <> '' AND trim(raw) <> '.' AND trim(raw) NOT GLOB '*[^0-9.]*'
            AND trim(raw) NOT GLOB '*.*.*' THEN CAST(trim(raw) AS REAL) END AS amount FROM p)
  WHERE amount > 0
),
g AS (
  SELECT customer_id, TOTAL(balance_due) AS outstanding, COUNT(*) AS bills, MAX(date) AS last_bill,
    MIN(CASE WHEN date(date) IS NOT NULL THEN date END) AS oldest_bill
  FROM u GROUP BY customer_id
)
SELECT c.id, c.name, c.phone, c.address, COALESCE(c.advance_balance, 0) AS advance, g.outstanding, g.bills,
  g.last_bill, g.oldest_bill, paid.at AS last_paid, paid.amount AS last_paid_amount
FROM g JOIN customers c ON c.id = g.customer_id LEFT JOIN paid ON paid.customer_id = g.customer_id AND paid.n = 1
UNION ALL
SELECT c.id, c.name, c.phone, c.address, c.advance_balance, 0, 0, NULL, NULL, NULL, NULL
FROM customers c
WHERE c.advance_balance > 0 AND NOT EXISTS (SELECT 1 FROM g WHERE g.customer_id = c.id)
