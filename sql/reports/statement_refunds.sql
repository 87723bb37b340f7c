-- needs: reports.view
SELECT r.id, r.bill_id, r.bill_number, r.action, r.mode, r.amount, r.date FROM bill_refunds r WHERE r.bill_id IN (SELECT b.id FROM bills b WHERE b.customer_id = ?1) AND r.settlement = 'refund' AND r.action != 'delete' AND r.amount > 0 AND date(r.date) BETWEEN date(?2) AND date(?3)
