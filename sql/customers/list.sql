SELECT * FROM customers ORDER BY name ASC
