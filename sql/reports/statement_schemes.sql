-- needs: reports.view
SELECT e.*, s.name AS scheme_name, s.duration_months, s.monthly_amount FROM scheme_enrollments e LEFT JOIN schemes s ON s.id = e.scheme_id WHERE e.customer_id = ?1
