/*
 * Holds a compile-time table of SQLite queries, each paired with an id, a description of the
 * screen work it stands for and the name of the index its search should use. There is no logic
 * here: a caller walks the table, prepares the SQL text, binds the named parameters it contains
 * and then times it or compares its query plan with the index name. The statements share one small
 * set of parameter names, so a single set of values can serve the table, though each statement
 * uses only some of them. The connection needs the tables and indexes in place, and also a
 * weight_contains SQL function, which SQLite does not supply itself.
 */
#pragma once

#include <array>
#include <string_view>

// Statements the screens run against tables that grow with every sale, with the speed index each
// one must search by. Named parameters: :from and :to (a date range, YYYY-MM-DD), :customer (a
// customer id), :bill (a bill id), :line (a bill line id), :after (a name and id to page after), :huid (a HUID as typed, upper case; also the tag scanned and the text searched). The benchmark times them on the
// five-year shop; a unit test checks their query plans.
namespace orv::bench {

// An aggregate of non-owning views, which is what lets the whole table be constexpr. The views
// here point at string literals, which live as long as the program, so copying an entry is cheap
// and cannot dangle; an entry built from a temporary std::string would. Long SQL is written as
// adjacent literals that the compiler joins with nothing between them, so a piece must carry its
// own space: S1.1 ends one piece with "'purchase' " so that ORDER BY does not run into it. In C++
// text '\\' reaches SQLite as a single backslash, the one-character ESCAPE that LIKE requires.
struct ScreenStatement {
  // The entries are filled by position and all four fields have the same type, so swapping two
  // still compiles; keep the order id, description, index name, SQL. The index name is plain text
  // that nothing here ties to the schema, so renaming an index means changing it here too. SQLite
  // matches an index on an expression only when the query spells the same expression, so
  // COALESCE(status, 'in_stock') and COALESCE(NULLIF(status, ''), 'in_stock') are not
  // interchangeable, even where they would select the same rows. Some statements also use :unset,
  // whose filters of the form (:unset IS NULL OR ...) drop out only while it is NULL, as an
  // unbound SQLite parameter is.
  std::string_view id, serves, index, sql;
};

inline constexpr std::array<ScreenStatement, 41> kScreenStatements = {{
    {"S1.1", "day book, one day", "idx_bills_day",
     "SELECT * FROM bills WHERE date(date) >= date(:from) AND date(date) <= date(:to) AND bill_type != 'purchase' "
     "ORDER BY date DESC"},
    {"S1.2", "customer history", "idx_bills_customer", "SELECT * FROM bills WHERE customer_id = :customer"},
    {"S1.3", "previous dues on the desk", "idx_bills_customer",
     "SELECT SUM(balance_due) as total_due FROM bills WHERE customer_id = :customer AND COALESCE(status, 'final') "
     "!= 'draft' AND id != :bill"},
    {"S1.4", "loyalty tier on save", "idx_bills_customer",
     "SELECT COALESCE(SUM(total), 0) FROM bills WHERE customer_id = :customer AND bill_type IN ('GST Invoice', "
     "'sale') AND COALESCE(status, 'final') = 'final'"},
    {"S1.5", "unpaid bills", "idx_bills_balance",
     "SELECT * FROM bills WHERE balance_due > 0 AND COALESCE(status, 'final') != 'draft' ORDER BY date ASC"},
    {"S1.6", "stock in hand", "idx_items_in_stock",
     "SELECT * FROM items WHERE COALESCE(status, 'in_stock') = 'in_stock' ORDER BY category, name"},
    {"S1.7", "GSTR-1, one month", "idx_bills_day",
     "SELECT b.id, b.bill_number, b.date, b.items, b.subtotal, b.discount_amount, b.cgst, b.sgst, b.igst, b.total, "
     "b.status, b.old_gold_exchange, c.name AS customer_name, c.gstin AS customer_gstin, c.state AS customer_state "
     "FROM bills b LEFT JOIN customers c ON c.id = b.customer_id WHERE (b.bill_type IN ('GST Invoice', 'sale', "
     "'sales') OR (b.bill_type = 'returned' AND EXISTS (SELECT 1 FROM bill_returns r WHERE r.bill_id = b.id AND "
     "r.credit_note_number IS NOT NULL))) AND COALESCE(b.status, 'final') != 'draft' AND date(b.date) >= "
     "date(:from) AND date(b.date) <= date(:to) ORDER BY b.date, b.bill_number"},
    {"S1.8", "next invoice number", "idx_bills_inv_number",
     "SELECT bill_number FROM bills WHERE bill_type != 'purchase' AND bill_number GLOB '[0-9]*' AND bill_number NOT "
     "GLOB '*[^0-9]*' ORDER BY CAST(bill_number AS INTEGER) DESC LIMIT 1"},
    {"S1.9", "next estimate number", "idx_bills_est_number",
     "SELECT bill_number FROM bills WHERE bill_number LIKE 'EST-%' ORDER BY CAST(substr(bill_number, 5) AS INTEGER) "
     "DESC LIMIT 1"},
    {"S1.10", "next URD number", "idx_urd_register",
     "SELECT urd_number FROM urd_purchases ORDER BY CAST(substr(urd_number, 5) AS INTEGER) DESC LIMIT 1"},
    {"S1.11", "old metal of a month", "idx_urd_day",
     "SELECT * FROM urd_purchases WHERE date(date) >= date(:from) AND date(date) <= date(:to) AND status != "
     "'returned'"},
    {"S1.12", "purchase bills", "idx_bills_purchases",
     "SELECT * FROM bills WHERE bill_type = 'purchase' ORDER BY created_at DESC"},
    {"S1.13", "sale movement of a bill line", "idx_movement_ref",
     "SELECT i.id, i.name, COALESCE(i.sku, '') FROM stock_movements m JOIN items i ON i.id = m.item_id WHERE "
     "UPPER(m.movement) = 'SALE' AND m.ref_id IN (:line, :bill, '') AND i.status = 'sold' ORDER BY m.created_at "
     "DESC LIMIT 1"},
    {"S1.14", "audit log, a stretch of 5000 older than :from, searched for a text", "idx_audit_time",
     "SELECT id, timestamp, user_id, module, action, record_ref, hostname FROM (SELECT id, timestamp, user_id, "
     "module, action, record_ref, hostname FROM audit_log WHERE timestamp <= :from AND (timestamp < :from OR id < '') "
     "ORDER BY timestamp DESC, id DESC LIMIT 5000) WHERE instr(lower(COALESCE(action, '')), 'e') > 0 OR "
     "instr(lower(COALESCE(record_ref, '')), 'e') > 0 ORDER BY timestamp DESC, id DESC"},
    {"S1.15", "customer list, one page", "idx_customers_name",
     "SELECT * FROM customers WHERE (name, id) > (:after, :after) ORDER BY name, id LIMIT 5000"},
    {"S1.16", "HUID typed on a bill line", "idx_items_huid",
     "SELECT id, sku, name, category, metal_type, purity, gross_weight, stone_weight, fine_weight, "
     "making_charge_type, making_charge_value, hsn_code, huid, status FROM items WHERE UPPER(TRIM(huid)) = :huid AND "
     "COALESCE(status, 'in_stock') IN ('in_stock', '') ORDER BY created_at, id LIMIT 1"},
    {"S1.17", "tag scanned on the desk", "idx_items_barcode",
     "SELECT i.id, i.sku, i.name, i.category, i.metal_type, i.purity, i.gross_weight, i.stone_weight, "
     "i.fine_weight, i.making_charge_type, i.making_charge_value, i.hsn_code, i.huid, i.status FROM (SELECT 0 AS "
     "hit, rowid AS r FROM items WHERE UPPER(TRIM(barcode)) = :huid UNION ALL SELECT 1, rowid FROM items WHERE "
     "UPPER(TRIM(sku)) = :huid UNION ALL SELECT 2, rowid FROM items WHERE UPPER(TRIM(huid)) = :huid) AS t JOIN "
     "items AS i ON i.rowid = t.r ORDER BY t.hit, CASE WHEN COALESCE(i.status, 'in_stock') IN ('in_stock', '') THEN "
     "0 ELSE 1 END, i.created_at, i.id LIMIT 1"},
    {"S1.18", "stock search on the desk", "idx_items_in_stock",
     "SELECT id, sku, name, category, metal_type, purity, gross_weight, stone_weight, fine_weight, "
     "making_charge_type, making_charge_value, hsn_code, huid, status FROM items WHERE COALESCE(status, 'in_stock') "
     "= 'in_stock' AND (:huid = '' OR name LIKE '%' || :huid || '%' ESCAPE '\\' OR sku LIKE '%' || :huid || '%' "
     "ESCAPE '\\' OR barcode LIKE '%' || :huid || '%' ESCAPE '\\' OR huid LIKE '%' || :huid || '%' ESCAPE '\\' OR "
     "printf('%.3f', gross_weight) LIKE '%' || :huid || '%' ESCAPE '\\') ORDER BY category, name, rowid LIMIT "
     "min(CAST(51 AS INTEGER), 101) OFFSET 0"},
    {"S1.19", "stock list, a tab's first page (sold history)", "idx_items_list",
     "SELECT id, sku, barcode, name, category, subcategory, metal_type, purity, gross_weight, "
     "stone_weight, net_weight, fine_weight, making_charge_type, making_charge_value, hsn_code, huid, "
     "purchase_price, mrp, status, photo_path, vendor_id, created_at FROM items WHERE "
     "COALESCE(NULLIF(status, ''), 'in_stock') = 'sold' ORDER BY created_at DESC, id DESC LIMIT 100"},
    {"S1.20", "stock list searched by a text or weight", "idx_items_list",
     "SELECT id, sku, barcode, name, category, subcategory, metal_type, purity, gross_weight, "
     "stone_weight, net_weight, fine_weight, making_charge_type, making_charge_value, hsn_code, huid, "
     "purchase_price, mrp, status, photo_path, vendor_id, created_at FROM items WHERE "
     "COALESCE(NULLIF(status, ''), 'in_stock') = 'in_stock' AND (name LIKE '%' || :huid || '%' ESCAPE "
     "'\\' OR subcategory LIKE '%' || :huid || '%' ESCAPE '\\' OR huid LIKE '%' || :huid || '%' ESCAPE "
     "'\\' OR sku LIKE '%' || :huid || '%' ESCAPE '\\' OR barcode LIKE '%' || :huid || '%' ESCAPE '\\' OR "
     "(:huid NOT GLOB '*[^0-9.-]*' AND weight_contains(:huid, gross_weight, net_weight, fine_weight))) "
     "ORDER BY created_at DESC, id DESC LIMIT 100"},
    {"S1.21", "stock list's tab counts", "idx_items_list",
     "SELECT COALESCE(NULLIF(status, ''), 'in_stock') AS tab, COUNT(*) AS n FROM items GROUP BY 1"},
    {"S1.22", "stock in hand by metal", "idx_items_list",
     "SELECT category, COUNT(*) AS pieces, SUM(gross_weight), SUM(net_weight), SUM(fine_weight) FROM "
     "items WHERE COALESCE(NULLIF(status, ''), 'in_stock') = 'in_stock' AND category IN ('Gold', "
     "'Silver') GROUP BY category"},
    {"S1.23", "subcategories of stock", "idx_items_subcategory",
     "SELECT DISTINCT subcategory FROM items WHERE subcategory IS NOT NULL AND subcategory != ''"},
    {"S1.24", "sales register, a range", "idx_bills_day",
     "SELECT b.id, b.bill_number, b.bill_type, b.status, b.date, b.created_at, b.items, b.subtotal, "
     "b.discount_amount, b.cgst, b.sgst, b.igst, b.total, b.payments, b.old_gold_exchange, b.balance_due, "
     "b.dues_paid, b.advance_added, c.name AS customer_name, c.phone AS customer_phone FROM bills b LEFT JOIN "
     "customers c ON c.id = b.customer_id WHERE b.bill_type IN ('GST Invoice', 'sale', 'sales', 'Estimate', "
     "'quotation') AND COALESCE(b.status, 'final') NOT IN ('draft', 'cancelled') AND date(b.date) BETWEEN "
     "date(:from) AND date(:to) AND ('1' = '1' OR b.bill_type NOT IN ('Estimate', 'quotation')) ORDER BY b.date, "
     "b.bill_number"},
    {"S1.25", "cash book: payments dated in a range, on bills of any day", "idx_bills_paid_later",
     "SELECT b.id, b.bill_number, b.vendor_bill_number, b.bill_type, b.status, b.date, b.created_at, b.payments, "
     "b.dues_paid, b.advance_added, b.customer_id, c.name AS customer_name, c.phone AS customer_phone, "
     "c.pan_number AS customer_pan, b.vendor_id, v.name AS vendor_name FROM bills b LEFT JOIN customers c ON c.id "
     "= b.customer_id LEFT JOIN vendors v ON v.id = b.vendor_id WHERE COALESCE(b.status, 'final') != 'draft' AND "
     "b.payments IS NOT NULL AND b.payments NOT IN ('', '[]') AND (date(b.date) BETWEEN date(:from) AND date(:to) "
     "OR (date(b.updated_at) > date(b.date) AND date(b.updated_at) >= date(:from) AND date(b.date) < date(:from)) "
     "OR (date(b.date) > date(b.created_at) AND date(b.created_at) <= date(:to) AND date(b.date) > date(:to)))"},
    {"S1.26", "outstanding by customer, as of :to", "idx_bills_balance",
     "SELECT b.customer_id, b.date, b.balance_due, c.name, c.phone, c.advance_balance FROM bills b LEFT JOIN "
     "customers c ON c.id = b.customer_id WHERE b.bill_type IN ('GST Invoice', 'sale', 'sales', 'Estimate', "
     "'quotation') AND COALESCE(b.status, 'final') = 'final' AND b.balance_due > 0.5 AND date(b.date) <= "
     "date(:to)"},
    {"S1.27", "customer statement, the customer's bills", "idx_bills_customer",
     "SELECT * FROM bills WHERE customer_id = :customer AND bill_type != 'purchase' AND COALESCE(status, 'final') "
     "!= 'draft' ORDER BY date"},
    {"S1.28", "stock in hand report, every piece", "idx_items_list",
     "SELECT id, sku, barcode, name, category, metal_type, purity, gross_weight, stone_weight, net_weight, "
     "fine_weight, huid, purchase_price, mrp, created_at FROM items WHERE COALESCE(NULLIF(status, ''), "
     "'in_stock') = 'in_stock' ORDER BY category, name"},
    {"S1.29", "analytics, the bills of a range day by day, the largest sales and the best customers", "idx_bills_day",
     "WITH s AS MATERIALIZED (SELECT rowid AS r, date(date) AS day, customer_id, CASE WHEN COALESCE(bill_type, "
     "'') IN ('', 'GST Invoice', 'sale', 'sales', 'Estimate', 'quotation') THEN 1 WHEN bill_type = 'purchase' "
     "THEN 2 ELSE 0 END AS kind, CASE WHEN typeof(total) IN ('integer', 'real') THEN total ELSE 0 END AS "
     "total, CASE WHEN typeof(balance_due) IN ('integer', 'real') THEN balance_due ELSE 0 END AS balance, CASE "
     "WHEN COALESCE(bill_type, '') IN ('', 'GST Invoice', 'sale', 'sales', 'Estimate', 'quotation') AND "
     "json_valid(payments) THEN (SELECT TOTAL(COALESCE(NULLIF(CAST(payments -> (p.fullkey || '.amount') AS "
     "REAL), 0), CASE WHEN typeof(payments ->> (p.fullkey || '.amount')) = 'text' THEN (SELECT CASE WHEN u <> "
     "'' AND u <> '.' AND u NOT GLOB '*[^0-9.]*' AND u NOT GLOB '*.*.*' THEN CAST(s AS REAL) END FROM (SELECT "
     "s, CASE WHEN substr(s, 1, 1) IN ('+', '-') THEN substr(s, 2) ELSE s END AS u FROM (SELECT trim(payments "
     "->> (p.fullkey || '.amount'), char(9, 10, 11, 12, 13, 32, 160, 5760, 8192, 8193, 8194, 8195, 8196, 8197, "
     "8198, 8199, 8200, 8201, 8202, 8232, 8233, 8239, 8287, 12288, 65279)) AS s))) END, 0)) FROM "
     "json_each(payments) AS p WHERE typeof(p.key) = 'integer' AND p.type = 'object') END AS cash FROM bills "
     "WHERE date(date) >= date(:from) AND date(date) <= date(:to) AND bill_type != 'returned' AND "
     "COALESCE(status, 'final') NOT IN ('cancelled', 'draft')) SELECT 'day' AS kind, day, COUNT(*) AS bills, "
     "TOTAL(CASE kind WHEN 1 THEN total END) AS sales, TOTAL(CASE kind WHEN 2 THEN total END) AS purchases, "
     "TOTAL(cash) AS cash, TOTAL(CASE kind WHEN 1 THEN balance END) AS credit, NULL AS place, NULL AS id, NULL "
     "AS bill_number, NULL AS date, NULL AS total, NULL AS name FROM s GROUP BY day UNION ALL SELECT * FROM "
     "(SELECT 'sale', NULL, NULL, NULL, NULL, NULL, NULL, t.place, x.id, x.bill_number, x.date, t.total, "
     "c.name FROM (SELECT r, total, row_number() OVER (ORDER BY total DESC, day, r) AS place FROM (SELECT r, "
     "day, total FROM s WHERE kind = 1 ORDER BY total DESC, day, r LIMIT 10)) AS t JOIN bills AS x ON x.rowid "
     "= t.r LEFT JOIN customers AS c ON c.id = x.customer_id ORDER BY t.place) UNION ALL SELECT * FROM (SELECT "
     "'customer', NULL, NULL, NULL, NULL, NULL, NULL, t.place, t.customer_id, NULL, NULL, t.total, c.name FROM "
     "(SELECT customer_id, total, row_number() OVER (ORDER BY total DESC, first_seen) AS place FROM (SELECT "
     "customer_id, MIN(unixepoch(day) / 86400 * 10000000000 + r) AS first_seen, TOTAL(total) AS total FROM s "
     "WHERE kind = 1 AND COALESCE(customer_id, '') <> '' GROUP BY customer_id ORDER BY total DESC, first_seen "
     "LIMIT 10)) AS t LEFT JOIN customers AS c ON c.id = t.customer_id ORDER BY t.place)"},
    {"S1.30", "analytics, the old metal of a range day by day", "idx_urd_day",
     "SELECT date(date) AS day, COUNT(*) AS purchases, TOTAL(CASE WHEN typeof(amount) IN ('integer', 'real') "
     "THEN amount END) AS amount FROM urd_purchases WHERE date(date) >= date(:from) AND date(date) <= "
     "date(:to) AND status != 'returned' GROUP BY date(date)"},
    {"S1.31", "analytics, the sale lines of a range by what they are and their weight", "idx_bills_day",
     "WITH k(i, totalValue, netWeight, grossWeight, weight, metal, category, purity, name) AS (VALUES (0, "
     "'$[0].totalValue', '$[0].netWeight', '$[0].grossWeight', '$[0].weight', '$[0].metal', '$[0].category', "
     "'$[0].purity', '$[0].name'), (1, '$[1].totalValue', '$[1].netWeight', '$[1].grossWeight', '$[1].weight', "
     "'$[1].metal', '$[1].category', '$[1].purity', '$[1].name'), (2, '$[2].totalValue', '$[2].netWeight', "
     "'$[2].grossWeight', '$[2].weight', '$[2].metal', '$[2].category', '$[2].purity', '$[2].name'), (3, "
     "'$[3].totalValue', '$[3].netWeight', '$[3].grossWeight', '$[3].weight', '$[3].metal', '$[3].category', "
     "'$[3].purity', '$[3].name'), (4, '$[4].totalValue', '$[4].netWeight', '$[4].grossWeight', '$[4].weight', "
     "'$[4].metal', '$[4].category', '$[4].purity', '$[4].name'), (5, '$[5].totalValue', '$[5].netWeight', "
     "'$[5].grossWeight', '$[5].weight', '$[5].metal', '$[5].category', '$[5].purity', '$[5].name')) SELECT "
     "label, halves, COUNT(*) AS lines, TOTAL(v) AS value, printf('%019d', MIN(seq)) AS first_seen, "
     "printf('%019d', MAX(seq)) AS last_seen FROM (SELECT seq, label, CASE WHEN w > 0 THEN CAST(round(w * 2) "
     "AS INTEGER) END AS halves, v FROM (SELECT day * 100000000000000 + r * 10000 + idx AS seq, "
     "json_extract(items, metal, category, purity, name) AS label, COALESCE(NULLIF(CAST(items -> netWeight AS "
     "REAL), 0), NULLIF(CASE WHEN typeof(items ->> netWeight) = 'text' THEN (SELECT CASE WHEN u <> '' AND u <> "
     "'.' AND u NOT GLOB '*[^0-9.]*' AND u NOT GLOB '*.*.*' THEN CAST(s AS REAL) END FROM (SELECT s, CASE WHEN "
     "substr(s, 1, 1) IN ('+', '-') THEN substr(s, 2) ELSE s END AS u FROM (SELECT trim(items ->> netWeight, "
     "char(9, 10, 11, 12, 13, 32, 160, 5760, 8192, 8193, 8194, 8195, 8196, 8197, 8198, 8199, 8200, 8201, 8202, "
     "8232, 8233, 8239, 8287, 12288, 65279)) AS s))) END, 0), NULLIF(CAST(items -> grossWeight AS REAL), 0), "
     "NULLIF(CASE WHEN typeof(items ->> grossWeight) = 'text' THEN (SELECT CASE WHEN u <> '' AND u <> '.' AND "
     "u NOT GLOB '*[^0-9.]*' AND u NOT GLOB '*.*.*' THEN CAST(s AS REAL) END FROM (SELECT s, CASE WHEN "
     "substr(s, 1, 1) IN ('+', '-') THEN substr(s, 2) ELSE s END AS u FROM (SELECT trim(items ->> grossWeight, "
     "char(9, 10, 11, 12, 13, 32, 160, 5760, 8192, 8193, 8194, 8195, 8196, 8197, 8198, 8199, 8200, 8201, 8202, "
     "8232, 8233, 8239, 8287, 12288, 65279)) AS s))) END, 0), NULLIF(CAST(items -> weight AS REAL), 0), "
     "NULLIF(CASE WHEN typeof(items ->> weight) = 'text' THEN (SELECT CASE WHEN u <> '' AND u <> '.' AND u NOT "
     "GLOB '*[^0-9.]*' AND u NOT GLOB '*.*.*' THEN CAST(s AS REAL) END FROM (SELECT s, CASE WHEN substr(s, 1, "
     "1) IN ('+', '-') THEN substr(s, 2) ELSE s END AS u FROM (SELECT trim(items ->> weight, char(9, 10, 11, "
     "12, 13, 32, 160, 5760, 8192, 8193, 8194, 8195, 8196, 8197, 8198, 8199, 8200, 8201, 8202, 8232, 8233, "
     "8239, 8287, 12288, 65279)) AS s))) END, 0), 0) AS w, COALESCE(NULLIF(CAST(items -> totalValue AS REAL), "
     "0), CASE WHEN typeof(items ->> totalValue) = 'text' THEN (SELECT CASE WHEN u <> '' AND u <> '.' AND u "
     "NOT GLOB '*[^0-9.]*' AND u NOT GLOB '*.*.*' THEN CAST(s AS REAL) END FROM (SELECT s, CASE WHEN substr(s, "
     "1, 1) IN ('+', '-') THEN substr(s, 2) ELSE s END AS u FROM (SELECT trim(items ->> totalValue, char(9, "
     "10, 11, 12, 13, 32, 160, 5760, 8192, 8193, 8194, 8195, 8196, 8197, 8198, 8199, 8200, 8201, 8202, 8232, "
     "8233, 8239, 8287, 12288, 65279)) AS s))) END, 0) AS v FROM (SELECT b.r, b.day, b.items, COALESCE(e.key, "
     "k.i) AS idx, ifnull(e.fullkey || '.totalValue', k.totalValue) AS totalValue, ifnull(e.fullkey || "
     "'.netWeight', k.netWeight) AS netWeight, ifnull(e.fullkey || '.grossWeight', k.grossWeight) AS "
     "grossWeight, ifnull(e.fullkey || '.weight', k.weight) AS weight, ifnull(e.fullkey || '.metal', k.metal) "
     "AS metal, ifnull(e.fullkey || '.category', k.category) AS category, ifnull(e.fullkey || '.purity', "
     "k.purity) AS purity, ifnull(e.fullkey || '.name', k.name) AS name FROM (SELECT rowid AS r, "
     "unixepoch(date(date)) / 86400 AS day, items, CASE WHEN json_valid(items) THEN json_array_length(items) "
     "ELSE 0 END AS n FROM bills WHERE date(date) >= date(:from) AND date(date) <= date(:to) AND bill_type != "
     "'returned' AND COALESCE(status, 'final') NOT IN ('cancelled', 'draft') AND COALESCE(bill_type, '') IN "
     "('', 'GST Invoice', 'sale', 'sales', 'Estimate', 'quotation') LIMIT -1) AS b CROSS JOIN k LEFT JOIN "
     "json_each(CASE WHEN k.i = 5 AND b.n > 6 THEN b.items END) AS e ON e.key >= 5 WHERE k.i < b.n) LIMIT -1)) "
     "GROUP BY 1, 2"},
    {"S1.32", "credit payments, the debtors: one row per customer owing, and the advance-only ones", "idx_bills_owing",
     "WITH u AS MATERIALIZED (SELECT b.rowid AS r, b.customer_id, b.date, b.balance_due, b.payments FROM bills b "
     "WHERE b.balance_due > 0 AND COALESCE(b.status, 'final') NOT IN ('draft', 'cancelled') AND (b.bill_type IN "
     "('GST Invoice', 'sale', 'sales', 'Estimate', 'quotation') OR b.bill_type = '') AND b.customer_id IS NOT NULL "
     "AND ('' = '' OR date(b.date) IS NULL OR date(b.date) >= '') AND ('' = '' OR date(b.date) IS NULL OR "
     "date(b.date) <= '') AND ('' = '' OR b.sales_person_id = '')), p AS (SELECT u.customer_id, "
     "COALESCE(NULLIF(j.value ->> 'date', ''), u.date) AS at, j.value ->> 'amount' AS raw, u.r, j.key AS k FROM u, "
     "json_each(CASE WHEN json_valid(u.payments) AND json_type(u.payments) = 'array' THEN u.payments ELSE '[]' END) "
     "AS j WHERE j.type = 'object'), paid AS (SELECT customer_id, at, amount, row_number() OVER (PARTITION BY "
     "customer_id ORDER BY at DESC, r DESC, k DESC) AS n FROM (SELECT customer_id, at, r, k, CASE WHEN typeof(raw) "
     "IN ('integer', 'real') THEN raw WHEN typeof(raw) = 'text' AND trim(raw) <> '' AND trim(raw) <> '.' AND "
     "trim(raw) NOT GLOB '*[^0-9.]*' AND trim(raw) NOT GLOB '*.*.*' THEN CAST(trim(raw) AS REAL) END AS amount FROM "
     "p) WHERE amount > 0), g AS (SELECT customer_id, TOTAL(balance_due) AS outstanding, COUNT(*) AS bills, "
     "MAX(date) AS last_bill, MIN(CASE WHEN date(date) IS NOT NULL THEN date END) AS oldest_bill FROM u GROUP BY "
     "customer_id) SELECT c.id, c.name, c.phone, c.address, COALESCE(c.advance_balance, 0) AS advance, "
     "g.outstanding, g.bills, g.last_bill, g.oldest_bill, paid.at AS last_paid, paid.amount AS last_paid_amount FROM "
     "g JOIN customers c ON c.id = g.customer_id LEFT JOIN paid ON paid.customer_id = g.customer_id AND paid.n = 1 "
     "UNION ALL SELECT c.id, c.name, c.phone, c.address, c.advance_balance, 0, 0, NULL, NULL, NULL, NULL FROM "
     "customers c WHERE c.advance_balance > 0 AND NOT EXISTS (SELECT 1 FROM g WHERE g.customer_id = c.id)"},
    {"S1.33", "credit payments, the unpaid bills of the customers on screen", "idx_bills_customer",
     "SELECT b.id, b.customer_id, b.bill_number, b.date, b.total, b.balance_due, b.notes, b.payments FROM bills b "
     "WHERE b.customer_id IN (SELECT value FROM json_each(json_array(:customer))) AND b.balance_due > 0 AND "
     "COALESCE(b.status, 'final') NOT IN ('draft', 'cancelled') AND (b.bill_type IN ('GST Invoice', 'sale', 'sales', "
     "'Estimate', 'quotation') OR b.bill_type = '') AND ('' = '' OR date(b.date) IS NULL OR date(b.date) >= '') AND "
     "('' = '' OR date(b.date) IS NULL OR date(b.date) <= '') AND ('' = '' OR b.sales_person_id = '') ORDER BY "
     "b.customer_id, b.date, b.created_at, b.rowid"},
    {"S1.43", "delivery challan form, a tag scanned", "idx_items_barcode",
     "SELECT i.id, i.sku, i.name, i.category, i.metal_type, i.purity, i.gross_weight, i.stone_weight, "
     "i.fine_weight, i.making_charge_type, i.making_charge_value, i.hsn_code, i.huid, i.mrp, i.status FROM (SELECT "
     "0 AS hit, rowid AS r FROM items WHERE UPPER(TRIM(barcode)) = :huid UNION ALL SELECT 1, rowid FROM items WHERE "
     "UPPER(TRIM(sku)) = :huid UNION ALL SELECT 2, rowid FROM items WHERE UPPER(TRIM(huid)) = :huid) AS t JOIN "
     "items AS i ON i.rowid = t.r ORDER BY t.hit, CASE WHEN COALESCE(i.status, 'in_stock') IN ('in_stock', '') THEN "
     "0 ELSE 1 END, i.created_at, i.id LIMIT 1"},
    {"S1.44", "delivery challan form, the stock searched", "idx_items_in_stock",
     "SELECT id, sku, name, category, metal_type, purity, gross_weight, stone_weight, fine_weight, "
     "making_charge_type, making_charge_value, hsn_code, huid, mrp, status FROM items WHERE COALESCE(status, "
     "'in_stock') = 'in_stock' AND (:huid = '' OR name LIKE '%' || :huid || '%' ESCAPE '\\' OR sku LIKE '%' || "
     ":huid || '%' ESCAPE '\\' OR barcode LIKE '%' || :huid || '%' ESCAPE '\\' OR huid LIKE '%' || :huid || '%' "
     "ESCAPE '\\' OR printf('%.3f', gross_weight) LIKE '%' || :huid || '%' ESCAPE '\\') ORDER BY category, name, "
     "rowid LIMIT min(CAST(21 AS INTEGER), 51) OFFSET 0"},
    {"S1.34", "purchases, the first page of purchase bills newest first with their vendors", "idx_bills_purchases",
     "SELECT b.id, b.bill_number, b.vendor_bill_number, b.vendor_id, b.date, b.items, b.subtotal, b.cgst, b.sgst, "
     "b.total, b.payments, b.balance_due, b.notes, b.created_at, v.name AS vendor_name, v.phone AS vendor_phone FROM "
     "bills b LEFT JOIN vendors v ON v.id = b.vendor_id WHERE b.bill_type = 'purchase' AND ('' = '' OR v.name LIKE "
     "'%' || '' || '%' OR b.vendor_bill_number LIKE '%' || '' || '%' OR b.bill_number LIKE '%' || '' || '%') ORDER "
     "BY b.created_at DESC, b.rowid DESC LIMIT 50 OFFSET 0"},
    {"S1.35", "purchases, the cards: purchases, payables, bills and vendors", "idx_bills_purchases",
     "SELECT TOTAL(total) AS total_purchases, TOTAL(balance_due) AS outstanding, COUNT(*) AS bills, (SELECT COUNT(*) "
     "FROM vendors) AS vendors FROM bills WHERE bill_type = 'purchase'"},
    {"S1.36", "URD register, the first page without filters", "idx_urd_register",
     "SELECT u.*, c.name AS seller_name, c.phone AS seller_phone, b.bill_number FROM (SELECT u.rowid AS r "
     "FROM urd_purchases u WHERE (:unset IS NULL OR substr(u.date, 1, 10) >= :unset) AND (:unset IS NULL "
     "OR substr(u.date, 1, 10) <= :unset) AND (:unset IS NULL OR u.metal = :unset) AND (:unset IS NULL OR "
     "u.status = :unset) AND (:unset IS NULL OR u.urd_number LIKE :unset OR u.customer_id IN (SELECT id "
     "FROM customers WHERE name LIKE :unset) OR u.description LIKE :unset) ORDER BY "
     "CAST(substr(u.urd_number, 5) AS INTEGER) DESC LIMIT 100 OFFSET 0) AS p JOIN urd_purchases u ON "
     "u.rowid = p.r LEFT JOIN customers c ON c.id = u.customer_id LEFT JOIN bills b ON b.id = u.bill_id "
     "ORDER BY CAST(substr(u.urd_number, 5) AS INTEGER) DESC"},
    {"S1.37", "URD register, a month's gold still received, searched: the first page", "idx_urd_register",
     "SELECT u.*, c.name AS seller_name, c.phone AS seller_phone, b.bill_number FROM (SELECT u.rowid AS r "
     "FROM urd_purchases u WHERE (:from IS NULL OR substr(u.date, 1, 10) >= :from) AND (:to IS NULL OR "
     "substr(u.date, 1, 10) <= :to) AND ('Gold' IS NULL OR u.metal = 'Gold') AND ('received' IS NULL OR "
     "u.status = 'received') AND ('%a%' IS NULL OR u.urd_number LIKE '%a%' OR u.customer_id IN (SELECT id "
     "FROM customers WHERE name LIKE '%a%') OR u.description LIKE '%a%') ORDER BY "
     "CAST(substr(u.urd_number, 5) AS INTEGER) DESC LIMIT 100 OFFSET 0) AS p JOIN urd_purchases u ON "
     "u.rowid = p.r LEFT JOIN customers c ON c.id = u.customer_id LEFT JOIN bills b ON b.id = u.bill_id "
     "ORDER BY CAST(substr(u.urd_number, 5) AS INTEGER) DESC"},
    {"S1.38", "URD register, the cards over a month", "idx_urd_dated",
     "SELECT 'all' AS kind, COUNT(*) AS n, TOTAL(u.amount >= 200000 AND trim(COALESCE(u.seller_id_ref, "
     "''), ' ' || char(9, 10, 13)) = '' AND COALESCE(u.status, '') <> 'returned') AS flags, 0 AS net, 0 "
     "AS fine, 0 AS amount FROM urd_purchases u WHERE substr(u.date, 1, 10) >= COALESCE(:from, '') AND "
     "substr(u.date, 1, 10) <= COALESCE(:to, '9999-12-31') AND (:unset IS NULL OR u.metal = :unset) AND "
     "(:unset IS NULL OR u.status = :unset) AND (:unset IS NULL OR u.urd_number LIKE :unset OR "
     "u.customer_id IN (SELECT id FROM customers WHERE name LIKE :unset) OR u.description LIKE :unset) "
     "UNION ALL SELECT 'Gold', COUNT(*), 0, TOTAL(u.net_weight), TOTAL(u.fine_weight), TOTAL(u.amount) "
     "FROM urd_purchases u WHERE u.status IN ('received', 'in_stock') AND COALESCE(u.metal, '') IN "
     "('Gold', '') AND substr(u.date, 1, 10) >= COALESCE(:from, '') AND substr(u.date, 1, 10) <= "
     "COALESCE(:to, '9999-12-31') AND (:unset IS NULL OR u.metal = :unset) AND (:unset IS NULL OR "
     "u.status = :unset) AND (:unset IS NULL OR u.urd_number LIKE :unset OR u.customer_id IN (SELECT id "
     "FROM customers WHERE name LIKE :unset) OR u.description LIKE :unset) UNION ALL SELECT 'Silver', "
     "COUNT(*), 0, TOTAL(u.net_weight), TOTAL(u.fine_weight), TOTAL(u.amount) FROM urd_purchases u WHERE "
     "u.status IN ('received', 'in_stock') AND u.metal = 'Silver' AND substr(u.date, 1, 10) >= "
     "COALESCE(:from, '') AND substr(u.date, 1, 10) <= COALESCE(:to, '9999-12-31') AND (:unset IS NULL OR "
     "u.metal = :unset) AND (:unset IS NULL OR u.status = :unset) AND (:unset IS NULL OR u.urd_number "
     "LIKE :unset OR u.customer_id IN (SELECT id FROM customers WHERE name LIKE :unset) OR u.description "
     "LIKE :unset)"},
    {"S1.45", "tag scanned by a phone on the inventory screen", "idx_items_barcode",
     "SELECT i.id, i.sku, i.barcode, i.name, i.category, i.subcategory, i.metal_type, i.purity, i.gross_weight, "
     "i.stone_weight, i.net_weight, i.huid, i.status FROM (SELECT 0 AS hit, rowid AS r FROM items WHERE "
     "UPPER(TRIM(barcode)) = :huid UNION ALL SELECT 1, rowid FROM items WHERE UPPER(TRIM(sku)) = :huid UNION ALL "
     "SELECT 2, rowid FROM items WHERE UPPER(TRIM(huid)) = :huid) AS t JOIN items AS i ON i.rowid = t.r ORDER BY "
     "t.hit, CASE WHEN COALESCE(i.status, 'in_stock') IN ('in_stock', '') THEN 0 ELSE 1 END, i.created_at, i.id "
     "LIMIT 1"},
}};

}  // namespace orv::bench
