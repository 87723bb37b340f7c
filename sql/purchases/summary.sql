-- needs: purchases.view
SELECT TOTAL(total) AS total_purchases, TOTAL(balance_due) AS outstanding, COUNT(*) AS bills, (SELECT COUNT(*) FROM vendors) AS vendors FROM bills WHERE bill_type = 'purchase'
