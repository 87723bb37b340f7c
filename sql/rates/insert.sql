INSERT INTO gold_rates (id, date, gold_22k, gold_24k, silver_999, recorded_by, created_at,gold_l_rate, gold_l_type, silver_l_rate, silver_l_type) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)
