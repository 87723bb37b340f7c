-- needs: reports.view
SELECT e.id, e.customer_id, e.installments, c.name AS customer_name, c.phone AS customer_phone, c.pan_number AS customer_pan, s.name AS scheme_name FROM scheme_enrollments e LEFT JOIN customers c ON c.id = e.customer_id LEFT JOIN schemes s ON s.id = e.scheme_id
