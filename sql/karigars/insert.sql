-- needs: karigars.create
-- A karigar with a name and a rate per gram that is a plain number of 0 or more; anything else inserts nothing.
INSERT INTO karigars (id, name, phone, specialization, rate_per_gram, is_active, created_at) SELECT ?1, trim(?2), trim(?3), trim(?4), CAST(trim(?5) AS REAL), 1, strftime('%Y-%m-%dT%H:%M:%S', 'now', 'localtime') WHERE trim(?2) <> '' AND trim(?5) <> '' AND trim(?5) <> '.' AND trim(?5) NOT GLOB '*[^0-9.]*' AND trim(?5) NOT GLOB '*.*.*'
