-- needs: customers.delete
SELECT bill_number, COALESCE(balance_due, 0) AS due, COALESCE(status, 'final') AS status FROM bills WHERE customer_id = ?1 ORDER BY date DESC
