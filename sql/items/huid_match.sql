-- needs: billing.create
SELECT id, sku, name, category, metal_type, purity, gross_weight, stone_weight, fine_weight, making_charge_type, making_charge_value, hsn_code, huid, status FROM items WHERE UPPER(TRIM(huid)) = ?1 AND COALESCE(status, 'in_stock') IN ('in_stock', '') ORDER BY created_at, id LIMIT 1
