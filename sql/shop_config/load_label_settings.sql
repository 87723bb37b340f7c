SELECT value FROM shop_config WHERE key = 'label_settings'
