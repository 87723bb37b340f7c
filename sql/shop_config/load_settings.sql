SELECT key, value FROM shop_config WHERE key IN ('print_settings', 'gst_config', 'shortcuts', 'credit_config')
