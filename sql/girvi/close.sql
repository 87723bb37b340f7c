-- needs: girvi.edit
UPDATE girvi SET status = 'closed' WHERE id = ?1 AND status IN ('active', 'defaulted')
