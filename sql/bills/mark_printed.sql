-- needs: billing.create
UPDATE bills SET printed = 1 WHERE id = ?1
