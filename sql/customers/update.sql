-- needs: customers.edit
UPDATE customers SET name = ?1, phone = ?2, email = ?3, address = ?4, city = ?5, pan_number = ?6, gstin = ?7, tier = ?8, referred_by = ?9, state = ?10, dob = ?11 WHERE id = ?12
