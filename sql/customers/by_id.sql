-- needs: customers.view
SELECT * FROM customers WHERE id = ?1
