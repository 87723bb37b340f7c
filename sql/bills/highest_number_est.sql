-- needs: billing.create
SELECT bill_number FROM bills WHERE bill_number LIKE 'EST-%' ORDER BY CAST(substr(bill_number, 5) AS INTEGER) DESC LIMIT 1
