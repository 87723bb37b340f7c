-- needs: karigars.view
SELECT j.id, j.karigar_id, j.description, j.metal_issued_weight, j.metal_issued_purity, j.issued_date, j.expected_return, j.created_at, k.name AS karigar_name FROM karigar_jobs j LEFT JOIN karigars k ON k.id = j.karigar_id WHERE COALESCE(j.status, 'pending') = 'pending' ORDER BY j.created_at DESC, j.id DESC LIMIT ?1 OFFSET ?2
