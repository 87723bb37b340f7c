-- needs: billing.create
SELECT SUM(balance_due) as total_due FROM bills WHERE customer_id = ?1 AND COALESCE(status, 'final') != 'draft' AND id != ?2
