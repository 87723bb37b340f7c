-- needs: inventory.view
SELECT COALESCE(MAX(CAST(substr(challan_number, 4) AS INTEGER)), 0) AS highest FROM delivery_challans WHERE challan_number GLOB 'DC-[0-9]*' AND challan_number NOT GLOB 'DC-*[^0-9]*'
