-- needs: inventory.view
SELECT id, name, sku, barcode, purity, category, gross_weight, net_weight, stone_weight, huid, mrp FROM items WHERE COALESCE(status, 'in_stock') IN ('in_stock', '') AND (name LIKE ?1 ESCAPE '\' OR sku LIKE ?1 ESCAPE '\' OR barcode LIKE ?1 ESCAPE '\' OR huid LIKE ?1 ESCAPE '\') ORDER BY created_at DESC, id DESC LIMIT 20
