-- needs: purchases.create
INSERT INTO vendors (id, name, phone, gstin, address, bank_details, created_at) SELECT ?1, trim(?2), trim(?3), trim(?4), trim(?5), trim(?6), strftime('%Y-%m-%dT%H:%M:%S', 'now', 'localtime') WHERE ?1 LIKE 'ven\_%' ESCAPE '\' AND trim(?2) <> '' AND trim(?3) <> ''
