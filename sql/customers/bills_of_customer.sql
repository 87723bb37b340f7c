SELECT * FROM bills WHERE customer_id = ?1
