-- needs: customers.delete
SELECT receipt_number, status FROM repairs WHERE customer_id = ?1
