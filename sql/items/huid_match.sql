-- needs: billing.create
SELECT id, name, category, purity, gross_weight, stone_weight, sku, huid, status FROM items WHERE UPPER(TRIM(huid)) = ?1 AND COALESCE(status, 'in_stock') IN ('in_stock', '') ORDER BY created_at, id LIMIT 1
