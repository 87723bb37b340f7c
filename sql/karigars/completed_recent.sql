-- needs: karigars.view
SELECT j.id, j.description, j.metal_issued_weight, j.metal_issued_purity, j.received_weight, j.wastage, j.labour_charge, j.created_at, k.name AS karigar_name FROM karigar_jobs j LEFT JOIN karigars k ON k.id = j.karigar_id WHERE j.status = 'completed' ORDER BY j.created_at DESC, j.id DESC LIMIT 10
