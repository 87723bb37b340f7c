-- needs: inventory.edit
UPDATE items SET name = ?1, category = ?2, metal_type = ?2, subcategory = ?3, purity = ?4, gross_weight = ?5, stone_weight = ?6, net_weight = ?7, fine_weight = ?8, huid = ?9 WHERE sku = ?10 AND COALESCE(status, 'in_stock') IN ('in_stock', '')
