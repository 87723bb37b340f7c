-- needs: settings.edit
DELETE FROM whatsapp_numbers WHERE phone = ?1 AND status = 'no'
