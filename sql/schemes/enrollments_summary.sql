-- needs: schemes.view
-- The figures over the enrolments the search ?1 finds (small letters; '' for all): how many
-- cards there are (scheme type still there), the active and mature ones, what those hold paid
-- in, and the mature ones. An instalment list that is not a JSON list counts as empty.
SELECT COUNT(s.id) AS shown,
       COALESCE(SUM(e.status IN ('active', 'mature')), 0) AS active,
       COALESCE(SUM(CASE WHEN e.status IN ('active', 'mature') THEN
         (SELECT COALESCE(SUM(CASE WHEN j.type = 'object' THEN CAST(json_extract(j.value, '$.amount') AS REAL) END), 0)
          FROM json_each(COALESCE(CASE WHEN json_valid(e.installments)
                                       THEN CASE WHEN json_type(e.installments) = 'array' THEN e.installments END
                                  END, '[]')) j)
       END), 0) AS collected,
       COALESCE(SUM(e.status = 'mature'), 0) AS mature
FROM scheme_enrollments e
LEFT JOIN schemes s ON s.id = e.scheme_id
LEFT JOIN customers c ON c.id = e.customer_id
WHERE ?1 = ''
   OR instr(lower(COALESCE(c.name, '')), ?1) > 0
   OR instr(lower(COALESCE(s.name, '')), ?1) > 0
   OR instr(lower(COALESCE(e.status, '')), ?1) > 0
