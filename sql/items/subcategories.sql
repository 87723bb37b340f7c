-- needs: inventory.view
SELECT DISTINCT subcategory FROM items WHERE subcategory IS NOT NULL AND subcategory != ''
