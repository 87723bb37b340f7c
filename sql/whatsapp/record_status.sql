-- needs: customers.view
INSERT INTO whatsapp_numbers (phone, status, checked_at)
SELECT ?1, ?2, strftime('%Y-%m-%dT%H:%M:%S', 'now', 'localtime') WHERE ?1 <> '' AND ?2 IN ('yes', 'no')
ON CONFLICT(phone) DO UPDATE SET status = excluded.status, checked_at = excluded.checked_at
