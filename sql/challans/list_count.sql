-- needs: inventory.view
SELECT COUNT(*) AS n FROM delivery_challans WHERE (?1 = '' OR destination_name LIKE ?2 ESCAPE '\' OR challan_number LIKE ?2 ESCAPE '\')
