-- needs: purchases.view
SELECT id, name, phone, gstin, address, bank_details, created_at FROM vendors ORDER BY name ASC, id ASC LIMIT ?1 OFFSET ?2
