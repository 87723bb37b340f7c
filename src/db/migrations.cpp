#include <array>

#include <fmt/format.h>

#include "db/schema.hpp"
#include "db/statement.hpp"

namespace orv::db {
namespace {

struct AddedColumn {
  std::string_view table, column, type_clause;
  // Run once, right after the column is added, to fill it for the rows already there.
  std::string_view fill = {};
};

// Columns that older files lack, tested and added in this order.
constexpr std::array<AddedColumn, 15> kAddedColumns = {{
    {"bills", "status", "TEXT DEFAULT 'final'"},
    {"bills", "sales_person_id", "TEXT"},
    {"customers", "referred_by", "TEXT"},
    {"customers", "advance_balance", "REAL DEFAULT 0.0"},
    {"gold_rates", "gold_l_rate", "REAL"},
    {"gold_rates", "gold_l_type", "TEXT"},
    {"gold_rates", "silver_l_rate", "REAL"},
    {"gold_rates", "silver_l_type", "TEXT"},
    {"bills", "vendor_bill_number", "TEXT"},
    // What a sale did to the customer's advance and older dues, so that an edit can undo it.
    {"bills", "advance_used", "REAL DEFAULT 0"},
    {"bills", "advance_added", "REAL DEFAULT 0"},
    {"bills", "dues_paid", "REAL DEFAULT 0"},
    // The loyalty points a bill gave its customer, so that undoing it takes back exactly those.
    // Older bills gave ⌊total ÷ 1000⌋ when they were a final GST invoice of a customer.
    {"bills", "points_awarded", "INTEGER DEFAULT 0",
     "UPDATE bills SET points_awarded = CAST(total / 1000 AS INTEGER) WHERE bill_type = 'GST Invoice' AND "
     "COALESCE(status, 'final') = 'final' AND TRIM(COALESCE(customer_id, '')) <> '' AND total >= 1000"},
    // Why the goods travel and what the shop noted, printed again with every copy of the challan.
    {"delivery_challans", "purpose", "TEXT"},
    {"delivery_challans", "notes", "TEXT"},
}};

struct TimestampColumn {
  std::string_view table, column;
};

// Columns that older versions filled with the engine's UTC form "YYYY-MM-DD HH:MM:SS".
constexpr std::array<TimestampColumn, 20> kTimestampColumns = {{
    {"customers", "created_at"},
    {"vendors", "created_at"},
    {"karigars", "created_at"},
    {"karigar_jobs", "created_at"},
    {"items", "created_at"},
    {"repairs", "created_at"},
    {"repairs", "delivery_date"},
    {"girvi", "created_at"},
    {"schemes", "created_at"},
    {"scheme_enrollments", "created_at"},
    {"bills", "created_at"},
    {"bills", "updated_at"},
    {"stock_movements", "created_at"},
    {"urd_purchases", "created_at"},
    {"urd_purchases", "updated_at"},
    {"freed_bill_numbers", "freed_at"},
    {"users", "created_at"},
    {"users", "last_login"},
    {"delivery_challans", "created_at"},
    {"audit_log", "timestamp"},
}};

// Indexes that only make statements faster: each one turns a full scan of a table that grows
// with every sale into a search. They change no result. One is left out on an odd older file
// that lacks a column it needs (`needs`, comma-separated), rather than stopping start-up.
struct SpeedIndex {
  std::string_view name, table, needs, on;
};
constexpr std::array<SpeedIndex, 31> kSpeedIndexes = {{
    // Bills of a date range: the day book, GSTR-1, the sales, purchase and payment reports and
    // analytics, which all compare date(date).
    {"idx_bills_day", "bills", "date", "(date(date))"},
    // One customer's bills: history, profile, previous dues on the desk, the loyalty tier on
    // every save, the ledger and the linked-records check before a delete.
    {"idx_bills_customer", "bills", "customer_id", "(customer_id)"},
    // Bills with money still owed (balance_due > 0): credit payments and the dues report.
    {"idx_bills_balance", "bills", "balance_due", "(balance_due)"},
    // The next "INV" number: the highest numeric bill number.
    {"idx_bills_inv_number", "bills", "bill_number", "(CAST(bill_number AS INTEGER))"},
    // The next "EST" number.
    {"idx_bills_est_number", "bills", "bill_number", "(CAST(substr(bill_number, 5) AS INTEGER))"},
    // Purchase bills newest first (partial: an index on bill_type would tempt the planner away
    // from the date index for the sale types, which are nearly every bill), and the vendor's
    // invoice-number check.
    {"idx_bills_purchases", "bills", "bill_type,created_at", "(created_at) WHERE bill_type = 'purchase'"},
    {"idx_bills_vendor", "bills", "vendor_id", "(vendor_id)"},
    // The cash book's payments made on another day than the bill's: bills touched after their day
    // (a collection or vendor payment logged later stamps updated_at), and bills dated ahead of
    // the day they were made. Both are small slices of the bills, so the indexes are partial.
    {"idx_bills_paid_later", "bills", "date,updated_at", "(date(updated_at), date(date)) WHERE date(updated_at) > date(date)"},
    {"idx_bills_forward", "bills", "date,created_at", "(date(created_at)) WHERE date(date) > date(created_at)"},
    // The bills customers still owe on, for the credit screen's debtor list (drafts and cancelled
    // bills keep a balance but are owed by nobody).
    {"idx_bills_owing", "bills", "balance_due,customer_id,date,sales_person_id,bill_type,status",
     "(balance_due, customer_id, date, sales_person_id, bill_type) WHERE balance_due > 0 AND COALESCE(status, 'final') NOT IN ('draft', 'cancelled')"},
    // A bill's edit history, read before a delete.
    {"idx_bill_edits_bill", "bill_edits", "bill_id", "(bill_id)"},
    // Old metal of a date range, the next URD number, the register in number order, a customer's.
    {"idx_urd_day", "urd_purchases", "date", "(date(date))"},
    {"idx_urd_number", "urd_purchases", "urd_number", "(CAST(substr(urd_number, 5) AS INTEGER))"},
    {"idx_urd_customer", "urd_purchases", "customer_id", "(customer_id)"},
    // The URD register in number order with every column it filters, searches and sums, so its pages
    // and cards read the index alone and only the rows shown are fetched.
    {"idx_urd_register", "urd_purchases",
     "urd_number,date,metal,status,customer_id,description,amount,net_weight,fine_weight,seller_id_ref",
     "(CAST(substr(urd_number, 5) AS INTEGER), date, metal, status, urd_number, customer_id, description, amount, "
     "net_weight, fine_weight, seller_id_ref)"},
    // The register's cards over a date range: the day first, so a range seeks, with the columns the
    // cards filter and sum.
    {"idx_urd_dated", "urd_purchases",
     "date,status,metal,amount,net_weight,fine_weight,seller_id_ref,urd_number,customer_id,description",
     "(substr(date, 1, 10), status, metal, amount, net_weight, fine_weight, seller_id_ref, urd_number, customer_id, "
     "description)"},
    // Pieces in stock (COALESCE(status, 'in_stock') = 'in_stock') in category and name order,
    // and the stock list newest first.
    {"idx_items_in_stock", "items", "status,category,name", "(COALESCE(status, 'in_stock'), category, name)"},
    {"idx_items_created", "items", "created_at", "(created_at)"},
    // The sale movement of a bill line, found when a bill is cancelled, returned or edited.
    {"idx_movement_ref", "stock_movements", "ref_id", "(ref_id)"},
    // The newest audit rows, and paging back through them.
    {"idx_audit_time", "audit_log", "timestamp", "(timestamp)"},
    // Today's rates and the latest L rates.
    {"idx_rates_date", "gold_rates", "date,created_at", "(date, created_at)"},
    // The customer list, read page by page in name order; the customer field's search for one or
    // two letters walks it by name (customers/search names it).
    {"idx_customers_name", "customers", "name", "(name, id)"},
    // The directory's other orders (most points, newest) and its type filter's list of types.
    {"idx_customers_points", "customers", "loyalty_points,name", "(loyalty_points DESC, name, id)"},
    {"idx_customers_newest", "customers", "created_at,name", "(created_at DESC, name, id)"},
    {"idx_customers_tier", "customers", "tier", "(tier)"},
    // The piece a HUID typed on a bill line names, and the piece a saved line sold.
    {"idx_items_huid", "items", "huid", "(UPPER(TRIM(huid)))"},
    // The piece a tag scanned on the desk names: its barcode first, then its SKU (then its HUID).
    {"idx_items_barcode", "items", "barcode", "(UPPER(TRIM(barcode)))"},
    {"idx_items_sku_tag", "items", "sku", "(UPPER(TRIM(sku)))"},
    // The stock list's tabs (an empty status counts as in stock), newest first. It carries every
    // column the list filters, searches, sums and pools by, so those read the index alone and only
    // the rows shown are fetched.
    {"idx_items_list", "items", "status,created_at,category,subcategory,purity,name,sku,barcode,huid,gross_weight,net_weight,fine_weight,mrp",
     "(COALESCE(NULLIF(status, ''), 'in_stock'), created_at, id, category, subcategory, purity, name, sku, barcode, huid, "
     "gross_weight, net_weight, fine_weight, mrp)"},
    // The subcategories stock has been entered under, for the stock screen's lists.
    {"idx_items_subcategory", "items", "subcategory", "(subcategory)"},
    // The piece in stock a saved bill line without a piece id, HUID or SKU sells: by its name and
    // purity as typed on the desk.
    {"idx_items_stock_name", "items", "status,name,purity",
     "(LOWER(TRIM(name)), LOWER(TRIM(COALESCE(purity, '')))) WHERE status = 'in_stock'"},
}};

// Value repairs of older files, done once per file and then recorded here: on a file with years
// of bills each one is a full scan, and start-up must stay quick.
constexpr int kValueRepairsVersion = 1;

// Approving a bill over a customer's credit limit became a permission of its own (it was once
// given to every role whose id held "admin"): the stored admin role gains it once. A shop that
// takes it away later keeps it away. Maps that are not JSON objects grant nothing and are left.
constexpr int kAdminApprovesCreditVersion = 2;
constexpr const char* kAdminApprovesCredit =
    "UPDATE roles SET permissions = CASE WHEN json_type(permissions, '$.billing') = 'object' "
    "THEN json_set(permissions, '$.billing.approve_credit', json('true')) "
    "ELSE json_set(permissions, '$.billing', json_object('approve_credit', json('true'))) END "
    "WHERE id = 'admin' AND CASE WHEN json_valid(permissions) THEN json_type(permissions) = 'object' ELSE 0 END";

// Reading customers became a permission the desk's customer field needs: the stored cashier and
// manager roles, which bill and add customers, gain it once; a shop that takes it away keeps it away.
constexpr int kDeskReadsCustomersVersion = 3;
constexpr const char* kDeskReadsCustomers =
    "UPDATE roles SET permissions = CASE WHEN json_type(permissions, '$.customers') = 'object' "
    "THEN json_set(permissions, '$.customers.view', json('true')) "
    "ELSE json_set(permissions, '$.customers', json_object('view', json('true'))) END "
    "WHERE id IN ('cashier', 'manager') AND CASE WHEN json_valid(permissions) THEN json_type(permissions) = 'object' "
    "ELSE 0 END";

// Girvi, saving schemes and credit collections became permissions of their own: the stored roles
// gain what the default roles now grant, once. An action a map already names keeps its value, and
// a shop that takes these away later keeps them away.
constexpr int kCustomerFinanceVersion = 4;
constexpr std::array<const char*, 2> kCustomerFinance = {
    "UPDATE roles SET permissions = json_insert(permissions, '$.schemes.view', json('true'), '$.schemes.edit', "
    "json('true'), '$.credit_payments.view', json('true'), '$.credit_payments.collect', json('true')) "
    "WHERE id IN ('cashier', 'manager', 'admin') AND CASE WHEN json_valid(permissions) THEN "
    "json_type(permissions) = 'object' ELSE 0 END",
    "UPDATE roles SET permissions = json_insert(permissions, '$.girvi.view', json('true'), '$.girvi.create', "
    "json('true'), '$.girvi.edit', json('true'), '$.schemes.create', json('true'), '$.schemes.redeem', json('true')) "
    "WHERE id IN ('manager', 'admin') AND CASE WHEN json_valid(permissions) THEN json_type(permissions) = 'object' "
    "ELSE 0 END",
};

// Purchases, karigar job work and repairs became permissions of their own: the stored roles gain
// what the default roles now grant, once (the counter takes repairs; buying from vendors and
// giving metal to karigars are a manager's). An action a map already names keeps its value, and a
// shop that takes these away later keeps them away.
constexpr int kTradeScreensVersion = 5;
constexpr std::array<const char*, 2> kTradeScreens = {
    "UPDATE roles SET permissions = json_insert(permissions, '$.repairs.view', json('true'), '$.repairs.create', "
    "json('true'), '$.repairs.edit', json('true')) "
    "WHERE id IN ('cashier', 'manager', 'admin') AND CASE WHEN json_valid(permissions) THEN "
    "json_type(permissions) = 'object' ELSE 0 END",
    "UPDATE roles SET permissions = json_insert(permissions, '$.purchases.view', json('true'), '$.purchases.create', "
    "json('true'), '$.purchases.edit', json('true'), '$.karigars.view', json('true'), '$.karigars.create', "
    "json('true'), '$.karigars.edit', json('true')) "
    "WHERE id IN ('manager', 'admin') AND CASE WHEN json_valid(permissions) THEN json_type(permissions) = 'object' "
    "ELSE 0 END",
};

// The words the customer picker and directory search by: every word of the name, the phone as
// stored and as bare digits with its last ten (the number without a country code), five and four
// digits (cashiers type either end), and the city's words. An FTS5 index keyed by the customer's
// rowid, reading its text from a view so that it can be rebuilt from the table at any time;
// triggers keep it in step with every insert, delete and change of name, phone or city (a bill's
// points or advance do not touch it). Rowids of customers never change here: nothing runs VACUUM,
// and backups copy the file page for page; should one ever change, a 'rebuild' sets the index right.
//
// The columns the index holds, taken from the row `row` ("new.", "old." or "" for the table).
std::string customer_words_values(std::string_view row) {
  const auto digits =
      fmt::format("replace(replace(replace(replace(COALESCE({}phone, ''), ' ', ''), '-', ''), '+', ''), '.', '')", row);
  return fmt::format(
      "COALESCE({0}name, ''), COALESCE({0}phone, '') || ' ' || {1} || ' ' || substr({1}, -10) || ' ' || "
      "substr({1}, -5) || ' ' || substr({1}, -4), COALESCE({0}city, '')",
      row, digits);
}

bool has_column(Connection& conn, std::string_view table, std::string_view column) {
  Statement st(conn, "SELECT COUNT(*) > 0 FROM pragma_table_info(?1) WHERE name = ?2");
  st.bind_text(1, table);
  st.bind_text(2, column);
  return st.step() && st.column_int(0) != 0;
}

bool has_table(Connection& conn, std::string_view name) {
  Statement st(conn, "SELECT COUNT(*) > 0 FROM sqlite_master WHERE name = ?1");
  st.bind_text(1, name);
  return st.step() && st.column_int(0) != 0;
}

bool has_columns(Connection& conn, std::string_view table, std::string_view names) {
  while (!names.empty()) {
    const auto comma = names.find(',');
    if (!has_column(conn, table, names.substr(0, comma))) return false;
    names = comma == std::string_view::npos ? std::string_view{} : names.substr(comma + 1);
  }
  return true;
}

bool recorded(Connection& conn, int version) {
  Statement st(conn, "SELECT COUNT(*) FROM migrations WHERE version = ?1");
  st.bind_int(1, version);
  return st.step() && st.column_int(0) > 0;
}

void record(Connection& conn, int version) {
  Statement st(conn,
               "INSERT OR IGNORE INTO migrations (version, applied_at) VALUES (?1, "
               "strftime('%Y-%m-%dT%H:%M:%S', 'now', 'localtime'))");
  st.bind_int(1, version);
  st.run();
}

}  // namespace

void add_customer_words(Connection& conn) {
  if (!has_columns(conn, "customers", "name,phone,city")) return;
  const auto remove_old = fmt::format(
      "INSERT INTO customer_words (customer_words, rowid, name, phone, city) VALUES ('delete', old.rowid, {});",
      customer_words_values("old."));
  const auto add_new = fmt::format("INSERT INTO customer_words (rowid, name, phone, city) VALUES (new.rowid, {});",
                                   customer_words_values("new."));
  // The index, its triggers and its words for the customers already there land together: a file
  // never has an index that misses some of them.
  const bool made = !has_table(conn, "customer_words");
  exec_one(conn, "SAVEPOINT customer_words");
  try {
    exec_one(conn, fmt::format("CREATE VIEW IF NOT EXISTS customer_words_source (rowid, name, phone, city) AS "
                               "SELECT rowid, {} FROM customers",
                               customer_words_values("")));
    exec_one(conn,
             "CREATE VIRTUAL TABLE IF NOT EXISTS customer_words USING fts5(name, phone, city, "
             "content = 'customer_words_source', tokenize = 'unicode61 remove_diacritics 2', prefix = '1 2 3')");
    exec_one(conn, fmt::format("CREATE TRIGGER IF NOT EXISTS customer_words_insert AFTER INSERT ON customers "
                               "BEGIN {} END",
                               add_new));
    exec_one(conn, fmt::format("CREATE TRIGGER IF NOT EXISTS customer_words_delete AFTER DELETE ON customers "
                               "BEGIN {} END",
                               remove_old));
    exec_one(conn, fmt::format("CREATE TRIGGER IF NOT EXISTS customer_words_update AFTER UPDATE OF name, phone, city "
                               "ON customers BEGIN {} {} END",
                               remove_old, add_new));
    if (made) exec_one(conn, "INSERT INTO customer_words (customer_words) VALUES ('rebuild')");
  } catch (...) {
    exec_one(conn, "ROLLBACK TO customer_words");
    exec_one(conn, "RELEASE customer_words");
    throw;
  }
  exec_one(conn, "RELEASE customer_words");
}

std::span<const std::string_view> speed_index_names() {
  static const auto names = [] {
    std::array<std::string_view, kSpeedIndexes.size()> out{};
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = kSpeedIndexes[i].name;
    return out;
  }();
  return names;
}

void add_speed_indexes(Connection& conn) {
  for (const auto& i : kSpeedIndexes) {
    if (has_columns(conn, i.table, i.needs)) {
      exec_one(conn, fmt::format("CREATE INDEX IF NOT EXISTS {} ON {}{}", i.name, i.table, i.on));
    }
  }
}

void migrate(Connection& conn) {
  const bool repaired = recorded(conn, kValueRepairsVersion);
  if (!repaired) {
    for (const auto sql : bill_repair_statements()) exec_one(conn, sql);
  }
  for (const auto& c : kAddedColumns) {
    if (!has_column(conn, c.table, c.column)) {
      // The column and its fill land together, or a crash between them would leave it empty for good.
      exec_one(conn, "SAVEPOINT added_column");
      try {
        exec_one(conn, fmt::format("ALTER TABLE {} ADD COLUMN {} {}", c.table, c.column, c.type_clause));
        if (!c.fill.empty()) exec_one(conn, c.fill);
      } catch (...) {
        exec_one(conn, "ROLLBACK TO added_column");
        exec_one(conn, "RELEASE added_column");
        throw;
      }
      exec_one(conn, "RELEASE added_column");
    }
  }
  if (!repaired) {
    repair_values(conn);
    record(conn, kValueRepairsVersion);
  }
  if (!recorded(conn, kAdminApprovesCreditVersion)) {
    exec_one(conn, kAdminApprovesCredit);
    record(conn, kAdminApprovesCreditVersion);
  }
  if (!recorded(conn, kDeskReadsCustomersVersion)) {
    exec_one(conn, kDeskReadsCustomers);
    record(conn, kDeskReadsCustomersVersion);
  }
  if (!recorded(conn, kCustomerFinanceVersion)) {
    // Both grants and the record land together.
    exec_one(conn, "SAVEPOINT customer_finance");
    try {
      for (const auto sql : kCustomerFinance) exec_one(conn, sql);
      record(conn, kCustomerFinanceVersion);
    } catch (...) {
      exec_one(conn, "ROLLBACK TO customer_finance");
      exec_one(conn, "RELEASE customer_finance");
      throw;
    }
    exec_one(conn, "RELEASE customer_finance");
  }
  if (!recorded(conn, kTradeScreensVersion)) {
    exec_one(conn, "SAVEPOINT trade_screens");
    try {
      for (const auto sql : kTradeScreens) exec_one(conn, sql);
      record(conn, kTradeScreensVersion);
    } catch (...) {
      exec_one(conn, "ROLLBACK TO trade_screens");
      exec_one(conn, "RELEASE trade_screens");
      throw;
    }
    exec_one(conn, "RELEASE trade_screens");
  }
  add_speed_indexes(conn);
  add_customer_words(conn);
}

void repair_values(Connection& conn) {
  // An old purchase bill kept the vendor's own number in bill_number: move it to
  // vendor_bill_number and give the row the shop's own number. Runs once per row.
  exec_one(conn,
           "UPDATE bills SET vendor_bill_number = bill_number, bill_number = 'PUR-' || id "
           "WHERE bill_type = 'purchase' AND vendor_bill_number IS NULL");

  // A value in the engine's UTC form is read as UTC and rewritten as local time with a T; the
  // rewritten value no longer matches, so each value changes once.
  for (const auto& t : kTimestampColumns) {
    exec_one(conn, fmt::format("UPDATE {0} SET {1} = strftime('%Y-%m-%dT%H:%M:%S', {1}, 'localtime') "
                               "WHERE {1} GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] "
                               "[0-9][0-9]:[0-9][0-9]:[0-9][0-9]'",
                               t.table, t.column));
  }
}

void bring_up_to_date(Connection& conn) {
  create_schema(conn);
  migrate(conn);
}

}  // namespace orv::db
