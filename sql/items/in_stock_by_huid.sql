-- needs: billing.create
SELECT id FROM items WHERE status = 'in_stock' AND UPPER(TRIM(huid)) = ?1 LIMIT 1
