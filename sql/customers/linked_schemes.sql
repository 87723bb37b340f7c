-- needs: customers.delete
SELECT e.id, COALESCE(s.name, e.scheme_id) AS scheme, e.status FROM scheme_enrollments e LEFT JOIN schemes s ON s.id = e.scheme_id WHERE e.customer_id = ?1
