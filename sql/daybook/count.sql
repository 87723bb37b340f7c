-- needs: billing.view
SELECT COUNT(*) AS n,
  TOTAL(CASE WHEN COALESCE(b.bill_type, '') IN ('', 'GST Invoice', 'sale', 'sales', 'Estimate', 'quotation')
             AND COALESCE(b.status, 'final') NOT IN ('draft', 'cancelled') THEN b.total ELSE 0 END) AS sales
FROM bills b LEFT JOIN customers c ON c.id = b.customer_id
WHERE date(b.date) >= date(?1) AND date(b.date) <= date(?2) AND b.bill_type != 'purchase'
  AND (?3 = '' OR instr(lower(b.bill_number), ?3) > 0 OR instr(lower(COALESCE(c.name, '')), ?3) > 0
       OR instr(lower(COALESCE(c.phone, '')), ?3) > 0 OR instr(lower(COALESCE(c.address, '')), ?3) > 0)
