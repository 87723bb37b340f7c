-- needs: reports.view
-- The old metal bought from ?1 to ?2 (YYYY-MM-DD, both included; returned purchases left out), day
-- by day: how many purchases and the sum of their amounts.
SELECT date(date) AS day, COUNT(*) AS purchases,
  TOTAL(CASE WHEN typeof(amount) IN ('integer', 'real') THEN amount END) AS amount
FROM urd_purchases
WHERE date(date) >= date(?1) AND date(date) <= date(?2) AND status != 'returned'
GROUP BY date(date)
