-- needs: repairs.create
-- The lowest receipt number from REP-1000 to REP-9999 not yet given, when random tries keep
-- meeting numbers in use; no row when every one is taken.
WITH RECURSIVE n(v) AS (SELECT 1000 UNION ALL SELECT v + 1 FROM n WHERE v < 9999) SELECT 'REP-' || v AS receipt_number FROM n WHERE NOT EXISTS (SELECT 1 FROM repairs WHERE receipt_number = 'REP-' || v) LIMIT 1
