-- needs: customers.view
SELECT * FROM bills WHERE customer_id = ?1
