-- needs: inventory.view
SELECT id, sku, barcode, name, category, subcategory, metal_type, purity, gross_weight, stone_weight, net_weight, huid, status FROM items WHERE sku = ?1
