-- needs: credit_payments.view
SELECT id, name FROM users WHERE is_active = 1 ORDER BY name
