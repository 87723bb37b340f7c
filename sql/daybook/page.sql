-- needs: billing.view
SELECT b.id, b.bill_number, b.bill_type, b.status, b.date, b.total, b.customer_id, c.name AS customer_name
FROM bills b LEFT JOIN customers c ON c.id = b.customer_id
WHERE date(b.date) >= date(?1) AND date(b.date) <= date(?2) AND b.bill_type != 'purchase'
  AND (?3 = '' OR instr(lower(b.bill_number), ?3) > 0 OR instr(lower(COALESCE(c.name, '')), ?3) > 0
       OR instr(lower(COALESCE(c.phone, '')), ?3) > 0 OR instr(lower(COALESCE(c.address, '')), ?3) > 0)
ORDER BY b.date DESC, b.rowid DESC
LIMIT ?4 OFFSET ?5
