-- needs: customers.delete
SELECT receipt_number, status FROM girvi WHERE customer_id = ?1
