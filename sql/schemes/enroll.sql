-- needs: schemes.create
INSERT INTO scheme_enrollments (id, scheme_id, customer_id, start_date, installments, status, created_at ) VALUES (?, ?, ?, ?, '[]', 'active', strftime('%Y-%m-%dT%H:%M:%S', 'now', 'localtime'))
