-- needs: girvi.view
SELECT value FROM shop_config WHERE key = 'girvi_config'
