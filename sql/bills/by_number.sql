-- needs: billing.view
SELECT * FROM bills WHERE bill_number = ?1
