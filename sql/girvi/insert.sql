-- needs: girvi.create
INSERT INTO girvi ( id, receipt_number, customer_id, items, valuation, loan_amount, interest_type, interest_rate, interest_frequency, pledge_date, due_date, status, payments, transfer_details, notes, created_at ) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'active', '[]', '', ?, strftime('%Y-%m-%dT%H:%M:%S', 'now', 'localtime'))
