SELECT gold_l_rate, gold_l_type, silver_l_rate, silver_l_type FROM gold_rates WHERE gold_l_rate IS NOT NULL OR silver_l_rate IS NOT NULL ORDER BY created_at DESC LIMIT 1
