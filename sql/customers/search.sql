-- needs: customers.view
SELECT * FROM customers WHERE instr(lower(name), ?1) > 0 OR instr(lower(phone), ?1) > 0 ORDER BY name, id LIMIT ?2
