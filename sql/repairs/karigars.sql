-- needs: repairs.create
SELECT id, name, COALESCE(is_active, 1) AS is_active FROM karigars ORDER BY COALESCE(is_active, 1) DESC, name COLLATE NOCASE, id
