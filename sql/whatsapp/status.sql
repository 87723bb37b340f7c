-- needs: customers.view
SELECT status, checked_at FROM whatsapp_numbers WHERE phone = ?1
