-- needs: reports.view
SELECT b.customer_id, b.date, b.balance_due, c.name, c.phone, c.advance_balance FROM bills b LEFT JOIN customers c ON c.id = b.customer_id WHERE b.bill_type IN ('GST Invoice', 'sale', 'sales', 'Estimate', 'quotation') AND COALESCE(b.status, 'final') = 'final' AND b.balance_due > 0.5 AND date(b.date) <= date(?1)
