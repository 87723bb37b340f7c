-- needs: reports.view
SELECT id, sku, barcode, name, category, metal_type, purity, gross_weight, stone_weight, net_weight, fine_weight, huid, purchase_price, mrp, created_at FROM items WHERE COALESCE(NULLIF(status, ''), 'in_stock') = 'in_stock' ORDER BY category, name
