-- needs: customers.view
SELECT e.id, e.scheme_id, e.start_date, e.installments, e.status, e.created_at, s.name AS scheme_name, s.duration_months, s.monthly_amount, s.benefit_type, s.benefit_value FROM scheme_enrollments e LEFT JOIN schemes s ON s.id = e.scheme_id WHERE e.customer_id = ?1
