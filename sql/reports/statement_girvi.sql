-- needs: reports.view
SELECT * FROM girvi WHERE customer_id = ?1
