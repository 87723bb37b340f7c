-- needs: repairs.create
-- A new ticket in the first stage. The customer must exist, the karigar (when one is given) too,
-- the item, the issue and both days must be there (YYYY-MM-DD, expected not before received), and
-- the estimate is written as plain digits with at most one point: a ticket that does not fit
-- inserts nothing.
INSERT INTO repairs (id, receipt_number, customer_id, karigar_id, item_description,issue_description, received_date, expected_date, estimated_cost, status, notes, created_at ) SELECT ?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, CAST(?9 AS REAL), 'received', ?10, strftime('%Y-%m-%dT%H:%M:%S', 'now', 'localtime') WHERE ?1 GLOB 'rep_[0-9]*' AND ?2 GLOB 'REP-[0-9]*' AND EXISTS (SELECT 1 FROM customers WHERE id = ?3) AND (?4 = '' OR EXISTS (SELECT 1 FROM karigars WHERE id = ?4)) AND trim(?5) <> '' AND trim(?6) <> '' AND date(?7) = ?7 AND date(?8) = ?8 AND ?8 >= ?7 AND ?9 <> '' AND ?9 <> '.' AND ?9 NOT GLOB '*[^0-9.]*' AND ?9 NOT GLOB '*.*.*'
