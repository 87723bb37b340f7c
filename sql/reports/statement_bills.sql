-- needs: reports.view
SELECT * FROM bills WHERE customer_id = ?1 AND bill_type != 'purchase' AND COALESCE(status, 'final') != 'draft' ORDER BY date
