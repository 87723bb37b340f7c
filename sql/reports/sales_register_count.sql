-- needs: reports.view
SELECT COUNT(*) AS n FROM bills b WHERE b.bill_type IN ('GST Invoice', 'sale', 'sales', 'Estimate', 'quotation') AND COALESCE(b.status, 'final') NOT IN ('draft', 'cancelled') AND date(b.date) BETWEEN date(?1) AND date(?2) AND (?3 = '1' OR b.bill_type NOT IN ('Estimate', 'quotation'))
