-- needs: customers.view
SELECT * FROM urd_purchases WHERE customer_id = ?1
