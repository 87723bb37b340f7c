-- needs: billing.create
SELECT id FROM items WHERE status = 'in_stock' AND LOWER(TRIM(name)) = ?1 AND LOWER(TRIM(COALESCE(purity, ''))) = ?2 LIMIT 1
