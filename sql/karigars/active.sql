-- needs: karigars.view
SELECT id, name, specialization FROM karigars WHERE COALESCE(is_active, 1) = 1 ORDER BY name ASC, id ASC
