-- needs: reports.view
SELECT r.id, r.receipt_number, r.customer_id, r.item_description, r.delivery_date, r.actual_cost, c.name AS customer_name, c.phone AS customer_phone, c.pan_number AS customer_pan FROM repairs r LEFT JOIN customers c ON c.id = r.customer_id WHERE r.status = 'delivered' AND COALESCE(r.actual_cost, 0) > 0 AND date(r.delivery_date) BETWEEN date(?1) AND date(?2)
