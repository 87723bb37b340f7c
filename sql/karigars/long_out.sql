-- needs: karigars.view
-- The pending jobs issued before ?1 (a day, YYYY-MM-DD), or on a day that cannot be read, by purity.
SELECT metal_issued_purity AS purity, COUNT(*) AS jobs, TOTAL(metal_issued_weight) AS weight FROM karigar_jobs WHERE COALESCE(status, 'pending') = 'pending' AND (date(issued_date) IS NULL OR date(issued_date) < date(?1)) GROUP BY metal_issued_purity ORDER BY metal_issued_purity
