-- needs: purchases.view
SELECT COUNT(*) AS n FROM bills b LEFT JOIN vendors v ON v.id = b.vendor_id WHERE b.bill_type = 'purchase' AND (?1 = '' OR v.name LIKE '%' || ?1 || '%' OR b.vendor_bill_number LIKE '%' || ?1 || '%' OR b.bill_number LIKE '%' || ?1 || '%')
