-- needs: billing.create
SELECT u.name FROM bills b JOIN users u ON u.id = b.sales_person_id WHERE b.id = ?1
