-- needs: billing.create
SELECT id FROM items WHERE sku = ?1 AND status = 'in_stock' LIMIT 1
