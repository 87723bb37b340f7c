-- needs: customers.view
SELECT * FROM customers ORDER BY name ASC
