-- needs: inventory.edit
UPDATE items SET barcode = ?1 WHERE id = ?2
