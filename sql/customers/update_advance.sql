UPDATE customers SET advance_balance = ?1 WHERE id = ?2
