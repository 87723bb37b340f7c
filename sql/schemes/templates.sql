-- needs: schemes.view
SELECT * FROM schemes ORDER BY created_at DESC
