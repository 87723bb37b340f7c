-- needs: schemes.view
-- One page of the enrolment cards, newest first: enrolments whose scheme type still exists and
-- whose customer name, scheme name or status holds ?1 (small letters; '' lists all), ?2 of them
-- from place ?3, with the customer and the scheme type beside each.
SELECT e.id, e.scheme_id, e.customer_id, e.start_date, e.installments, e.status, e.created_at,
       c.name AS customer_name, c.phone AS customer_phone, c.address AS customer_address,
       s.name AS scheme_name, s.duration_months, s.monthly_amount, s.benefit_type, s.benefit_value
FROM scheme_enrollments e
JOIN schemes s ON s.id = e.scheme_id
LEFT JOIN customers c ON c.id = e.customer_id
WHERE ?1 = ''
   OR instr(lower(COALESCE(c.name, '')), ?1) > 0
   OR instr(lower(COALESCE(s.name, '')), ?1) > 0
   OR instr(lower(COALESCE(e.status, '')), ?1) > 0
ORDER BY e.created_at DESC, e.id DESC
LIMIT ?2 OFFSET ?3
