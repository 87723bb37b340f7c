-- needs: reports.view
-- Every job still with a karigar that was issued on or before ?1 (or on a day that cannot be read).
SELECT j.id, j.description, j.metal_issued_weight, j.metal_issued_purity, j.issued_date, j.expected_return, j.created_at, k.name AS karigar_name FROM karigar_jobs j LEFT JOIN karigars k ON k.id = j.karigar_id WHERE COALESCE(j.status, 'pending') = 'pending' AND (date(j.issued_date) IS NULL OR date(j.issued_date) <= date(?1)) ORDER BY j.issued_date, j.created_at, j.id
