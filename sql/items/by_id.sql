-- needs: inventory.view
SELECT * FROM items WHERE id = ?1
