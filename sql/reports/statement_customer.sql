-- needs: reports.view
SELECT * FROM customers WHERE id = ?1
