-- needs: billing.create
SELECT value FROM shop_config WHERE key = 'bullion_feed'
