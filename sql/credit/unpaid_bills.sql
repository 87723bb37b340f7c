-- needs: credit_payments.view
SELECT b.id, b.customer_id, b.bill_number, b.date, b.total, b.balance_due, b.notes, b.payments
FROM bills b
WHERE b.customer_id IN (SELECT value FROM json_each(?4)) AND b.balance_due > 0
  AND COALESCE(b.status, 'final') NOT IN ('draft', 'cancelled')
  AND (b.bill_type IN ('GST Invoice', 'sale', 'sales', 'Estimate', 'quotation') OR b.bill_type = '')
  AND (?1 = '' OR date(b.date) IS NULL OR date(b.date) >= ?1)
  AND (?2 = '' OR date(b.date) IS NULL OR date(b.date) <= ?2)
  AND (?3 = '' OR b.sales_person_id = ?3)
ORDER BY b.customer_id, b.date, b.created_at, b.rowid
