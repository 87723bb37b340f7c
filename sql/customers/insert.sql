-- needs: customers.create
INSERT INTO customers ( id, name, phone, email, address, city, pan_number, gstin, loyalty_points, tier, referred_by, state, dob, created_at ) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, 0, ?9, ?10, ?11, ?12, strftime('%Y-%m-%dT%H:%M:%S', 'now', 'localtime'))
