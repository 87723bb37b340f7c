-- needs: billing.create
SELECT bill_number FROM bills WHERE bill_type != 'purchase' AND bill_number GLOB '[0-9]*' AND bill_number NOT GLOB '*[^0-9]*' ORDER BY CAST(bill_number AS INTEGER) DESC LIMIT 1
