-- needs: girvi.view
SELECT g.id, g.receipt_number, g.customer_id, g.items, g.valuation, g.loan_amount, g.interest_type, g.interest_rate, g.pledge_date, g.status, g.payments, g.created_at, c.name AS customer_name, c.phone AS customer_phone, c.address AS customer_address, c.city AS customer_city FROM girvi g LEFT JOIN customers c ON c.id = g.customer_id WHERE g.id = ?1
