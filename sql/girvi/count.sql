-- needs: girvi.view
SELECT COUNT(*) AS n FROM girvi g LEFT JOIN customers c ON c.id = g.customer_id WHERE (CASE WHEN g.status IN ('active', 'defaulted') THEN 'active' WHEN g.status = 'closed' THEN 'closed' END) = ?1 AND (?2 = '' OR g.receipt_number LIKE '%' || ?2 || '%' OR c.name LIKE '%' || ?2 || '%' OR c.phone LIKE '%' || ?2 || '%' OR g.items LIKE '%' || ?2 || '%')
