-- needs: inventory.view
SELECT id, challan_number, date, destination_name, destination_gstin, transport_mode, vehicle_number, total_weight, total_value, status FROM delivery_challans WHERE (?1 = '' OR destination_name LIKE ?2 ESCAPE '\' OR challan_number LIKE ?2 ESCAPE '\') ORDER BY date DESC, created_at DESC, id DESC LIMIT min(CAST(?3 AS INTEGER), 201) OFFSET ?4
