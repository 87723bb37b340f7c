-- needs: customers.edit
UPDATE customers SET pan_number = ?1 WHERE id = ?2
