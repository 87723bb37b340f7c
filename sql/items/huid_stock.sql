SELECT id, name, category, purity, gross_weight, stone_weight, sku, huid, status FROM items WHERE COALESCE(status,'in_stock') IN ('in_stock','') AND huid IS NOT NULL AND huid != ''
