-- needs: inventory.view
SELECT * FROM delivery_challans WHERE id = ?1
