SELECT gold_22k, gold_24k, silver_999 FROM gold_rates WHERE date <= ?1 ORDER BY date DESC, created_at DESC LIMIT 1
