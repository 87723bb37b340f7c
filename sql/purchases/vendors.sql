-- needs: purchases.view
SELECT id, name, phone, gstin FROM vendors ORDER BY name ASC, id ASC
