-- needs: customers.view
SELECT * FROM customers WHERE (name, id) > (?1, ?2) ORDER BY name, id LIMIT ?3
