-- needs: schemes.create
INSERT INTO schemes (id, name, duration_months, monthly_amount, benefit_type, benefit_value, is_active, created_at ) VALUES (?, ?, ?, ?, ?, ?, 1, strftime('%Y-%m-%dT%H:%M:%S', 'now', 'localtime'))
