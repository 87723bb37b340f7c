-- needs: billing.create
SELECT COALESCE(advance_balance, 0) AS advance_balance FROM customers WHERE id = ?1
