-- needs: customers.view
SELECT phone, checked_at FROM whatsapp_numbers WHERE status = 'no' ORDER BY checked_at DESC, phone
