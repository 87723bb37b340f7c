-- needs: billing.create
-- The day's rates as the desk records them, in the morning before the first bill or when the
-- market moves. Only for today (a day either side, for the clock of the page): the rates of
-- earlier days, which older bills are priced and printed with, cannot be changed. Every rate is a
-- number above 0, the making charges are not below 0 and a percentage is at most 100; a row that
-- does not fit inserts nothing.
INSERT INTO gold_rates (id, date, gold_22k, gold_24k, silver_999, recorded_by, created_at,gold_l_rate, gold_l_type, silver_l_rate, silver_l_type)
SELECT id, day, g22, g24, silver, recorder, at, gold_l, gold_l_type, silver_l, silver_l_type
FROM (SELECT ?1 AS id, ?2 AS day, CAST(?3 AS REAL) AS g22, CAST(?4 AS REAL) AS g24, CAST(?5 AS REAL) AS silver,
             ?6 AS recorder, ?7 AS at, CAST(?8 AS REAL) AS gold_l, ?9 AS gold_l_type, CAST(?10 AS REAL) AS silver_l,
             ?11 AS silver_l_type)
WHERE date(day) = day
  AND day BETWEEN date('now', 'localtime', '-1 day') AND date('now', 'localtime', '+1 day')
  AND g22 > 0 AND g22 < 1e308 AND g24 > 0 AND g24 < 1e308 AND silver > 0 AND silver < 1e308
  AND gold_l >= 0 AND gold_l < 1e308 AND silver_l >= 0 AND silver_l < 1e308
  AND (gold_l_type IS NOT 'percent' OR gold_l <= 100) AND (silver_l_type IS NOT 'percent' OR silver_l <= 100)
