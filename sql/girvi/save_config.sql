-- needs: settings.edit
INSERT INTO shop_config (key, value) VALUES ('girvi_config', ?1) ON CONFLICT(key) DO UPDATE SET value = ?1
