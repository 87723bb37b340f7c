-- needs: billing.view
SELECT * FROM bills WHERE id = ?1 AND bill_type != 'purchase'
