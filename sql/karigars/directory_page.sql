-- needs: karigars.view
SELECT id, name, phone, specialization, rate_per_gram, is_active, created_at FROM karigars ORDER BY name ASC, id ASC LIMIT ?1 OFFSET ?2
