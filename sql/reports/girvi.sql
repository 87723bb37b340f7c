-- needs: reports.view
SELECT g.id, g.receipt_number, g.customer_id, g.loan_amount, g.pledge_date, g.payments, c.name AS customer_name, c.phone AS customer_phone, c.pan_number AS customer_pan FROM girvi g LEFT JOIN customers c ON c.id = g.customer_id
