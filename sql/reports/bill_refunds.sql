-- needs: reports.view
SELECT r.id, r.bill_id, r.bill_number, r.customer_id, r.action, r.mode, r.amount, r.date, c.name AS customer_name FROM bill_refunds r LEFT JOIN customers c ON c.id = r.customer_id WHERE r.settlement = 'refund' AND r.action != 'delete' AND r.amount > 0 AND date(r.date) BETWEEN date(?1) AND date(?2)
