-- needs: reports.view
-- The lines of the sale and estimate bills from ?1 to ?2 (YYYY-MM-DD, both included; returned,
-- cancelled and draft bills left out), grouped by the line's metal, category, purity and name
-- (`label`, a JSON list of the four) and its weight in half grams: `halves` is the first non-zero
-- of netWeight, grossWeight and weight, doubled and rounded, or NULL when that weight is not above
-- 0. `value` adds up totalValue. Numbers are read as the screens read them: JSON numbers, and text
-- that is a plain decimal number (" 5.2", "+.5"); anything else is 0. A list entry that is not an
-- object is a line with nothing on it. `first_seen` and `last_seen` place the group's first and
-- last line in the order the range's bills are read (by day, then as stored, then line by line),
-- as 19-digit text.
-- The items of a bill are parsed once: its first six lines are read by fixed paths (k), later ones
-- by walking the list.
WITH k(i, totalValue, netWeight, grossWeight, weight, metal, category, purity, name) AS (VALUES
  (0, '$[0].totalValue', '$[0].netWeight', '$[0].grossWeight', '$[0].weight', '$[0].metal', '$[0].category', '$[0].purity', '$[0].name'),
  (1, '$[1].totalValue', '$[1].netWeight', '$[1].grossWeight', '$[1].weight', '$[1].metal', '$[1].category', '$[1].purity', '$[1].name'),
  (2, '$[2].totalValue', '$[2].netWeight', '$[2].grossWeight', '$[2].weight', '$[2].metal', '$[2].category', '$[2].purity', '$[2].name'),
  (3, '$[3].totalValue', '$[3].netWeight', '$[3].grossWeight', '$[3].weight', '$[3].metal', '$[3].category', '$[3].purity', '$[3].name'),
  (4, '$[4].totalValue', '$[4].netWeight', '$[4].grossWeight', '$[4].weight', '$[4].metal', '$[4].category', '$[4].purity', '$[4].name'),
  (5, '$[5].totalValue', '$[5].netWeight', '$[5].grossWeight', '$[5].weight', '$[5].metal', '$[5].category', '$[5].purity', '$[5].name')
)
SELECT label, halves, COUNT(*) AS lines, TOTAL(v) AS value,
  printf('%019d', MIN(seq)) AS first_seen, printf('%019d', MAX(seq)) AS last_seen
FROM (
  SELECT seq, label, CASE WHEN w > 0 THEN CAST(round(w * 2) AS INTEGER) END AS halves, v
  FROM (
    SELECT day * 100000000000000 + r * 10000 + idx AS seq,
      json_extract(items, metal, category, purity, name) AS label,
      COALESCE(
        NULLIF(CAST(items -> netWeight AS REAL), 0),
        NULLIF(CASE WHEN typeof(items ->> netWeight) = 'text' THEN (
          SELECT CASE WHEN u <> '' AND u <> '.' AND u NOT GLOB '*[^0-9.]*' AND u NOT GLOB '*.*.*' THEN CAST(s AS REAL) END
          FROM (SELECT s, CASE WHEN substr(s, 1, 1) IN ('+', '-') THEN substr(s, 2) ELSE s END AS u
                FROM (SELECT trim(items ->> netWeight, char(9, 10, 11, 12, 13, 32, 160, 5760, 8192, 8193, 8194, 8195, 8196, 8197, 8198, 8199, 8200, 8201, 8202, 8232, 8233, 8239, 8287, 12288, 65279)) AS s))) END, 0),
        NULLIF(CAST(items -> grossWeight AS REAL), 0),
        NULLIF(CASE WHEN typeof(items ->> grossWeight) = 'text' THEN (
          SELECT CASE WHEN u <> '' AND u <> '.' AND u NOT GLOB '*[^0-9.]*' AND u NOT GLOB '*.*.*' THEN CAST(s AS REAL) END
          FROM (SELECT s, CASE WHEN substr(s, 1, 1) IN ('+', '-') THEN substr(s, 2) ELSE s END AS u
                FROM (SELECT trim(items ->> grossWeight, char(9, 10, 11, 12, 13, 32, 160, 5760, 8192, 8193, 8194, 8195, 8196, 8197, 8198, 8199, 8200, 8201, 8202, 8232, 8233, 8239, 8287, 12288, 65279)) AS s))) END, 0),
        NULLIF(CAST(items -> weight AS REAL), 0),
        NULLIF(CASE WHEN typeof(items ->> weight) = 'text' THEN (
          SELECT CASE WHEN u <> '' AND u <> '.' AND u NOT GLOB '*[^0-9.]*' AND u NOT GLOB '*.*.*' THEN CAST(s AS REAL) END
          FROM (SELECT s, CASE WHEN substr(s, 1, 1) IN ('+', '-') THEN substr(s, 2) ELSE s END AS u
                FROM (SELECT trim(items ->> weight, char(9, 10, 11, 12, 13, 32, 160, 5760, 8192, 8193, 8194, 8195, 8196, 8197, 8198, 8199, 8200, 8201, 8202, 8232, 8233, 8239, 8287, 12288, 65279)) AS s))) END, 0),
        0) AS w,
      COALESCE(
        NULLIF(CAST(items -> totalValue AS REAL), 0),
        CASE WHEN typeof(items ->> totalValue) = 'text' THEN (
          SELECT CASE WHEN u <> '' AND u <> '.' AND u NOT GLOB '*[^0-9.]*' AND u NOT GLOB '*.*.*' THEN CAST(s AS REAL) END
          FROM (SELECT s, CASE WHEN substr(s, 1, 1) IN ('+', '-') THEN substr(s, 2) ELSE s END AS u
                FROM (SELECT trim(items ->> totalValue, char(9, 10, 11, 12, 13, 32, 160, 5760, 8192, 8193, 8194, 8195, 8196, 8197, 8198, 8199, 8200, 8201, 8202, 8232, 8233, 8239, 8287, 12288, 65279)) AS s))) END,
        0) AS v
    FROM (
      -- One row per line: the fixed paths of k for the first six, and for a bill with more, the
      -- rest from walking its list (e), which takes the place of k's sixth row.
      SELECT b.r, b.day, b.items, COALESCE(e.key, k.i) AS idx,
        ifnull(e.fullkey || '.totalValue', k.totalValue) AS totalValue,
        ifnull(e.fullkey || '.netWeight', k.netWeight) AS netWeight,
        ifnull(e.fullkey || '.grossWeight', k.grossWeight) AS grossWeight,
        ifnull(e.fullkey || '.weight', k.weight) AS weight,
        ifnull(e.fullkey || '.metal', k.metal) AS metal,
        ifnull(e.fullkey || '.category', k.category) AS category,
        ifnull(e.fullkey || '.purity', k.purity) AS purity,
        ifnull(e.fullkey || '.name', k.name) AS name
      FROM (
        SELECT rowid AS r, unixepoch(date(date)) / 86400 AS day, items,
          CASE WHEN json_valid(items) THEN json_array_length(items) ELSE 0 END AS n
        FROM bills
        WHERE date(date) >= date(?1) AND date(date) <= date(?2) AND bill_type != 'returned'
          AND COALESCE(status, 'final') NOT IN ('cancelled', 'draft')
          AND COALESCE(bill_type, '') IN ('', 'GST Invoice', 'sale', 'sales', 'Estimate', 'quotation')
        LIMIT -1
      ) AS b
      CROSS JOIN k
      LEFT JOIN json_each(CASE WHEN k.i = 5 AND b.n > 6 THEN b.items END) AS e ON e.key >= 5
      WHERE k.i < b.n
    )
    LIMIT -1
  )
)
GROUP BY 1, 2
