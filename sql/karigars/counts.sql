-- needs: karigars.view
SELECT (SELECT COUNT(*) FROM karigars) AS karigars, (SELECT COUNT(*) FROM karigar_jobs WHERE COALESCE(status, 'pending') = 'pending') AS pending
