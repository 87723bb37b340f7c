-- needs: billing.create
SELECT f.bill_number FROM freed_bill_numbers f WHERE f.series = ?1 AND NOT EXISTS (SELECT 1 FROM bills b WHERE b.bill_number = f.bill_number) ORDER BY CAST(substr(f.bill_number, 5) AS INTEGER) ASC LIMIT 1
