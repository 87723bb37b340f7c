-- needs: repairs.view
SELECT EXISTS (SELECT 1 FROM customers) AS any_customer
