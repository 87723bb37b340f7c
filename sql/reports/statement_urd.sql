-- needs: reports.view
SELECT * FROM urd_purchases WHERE customer_id = ?1 AND bill_id IS NULL AND date(date) BETWEEN date(?2) AND date(?3)
