#include <array>

#include "db/schema.hpp"
#include "db/statement.hpp"

namespace orv::db {
namespace {

// Ids are TEXT made by the writer; flags INTEGER 0/1; money (rupees) and weights (grams) REAL;
// timestamps TEXT in local time, YYYY-MM-DDTHH:MM:SS; structured values JSON text. No table
// declares a foreign key: rows refer to each other by id text only.
constexpr std::array<std::string_view, 35> kStatements = {
    R"(CREATE TABLE IF NOT EXISTS migrations (
  version INTEGER PRIMARY KEY,
  applied_at TEXT
))",
    R"(CREATE TABLE IF NOT EXISTS shop_config (
  key TEXT PRIMARY KEY,
  value TEXT
))",
    R"(CREATE TABLE IF NOT EXISTS users (
  id TEXT PRIMARY KEY,
  employee_id TEXT NOT NULL UNIQUE,
  name TEXT NOT NULL,
  pin_hash TEXT NOT NULL,
  role_id TEXT NOT NULL,
  photo_path TEXT,
  is_super_admin INTEGER DEFAULT 0,
  is_active INTEGER DEFAULT 1,
  created_at TEXT,
  last_login TEXT
))",
    R"(CREATE TABLE IF NOT EXISTS roles (
  id TEXT PRIMARY KEY,
  name TEXT NOT NULL,
  permissions TEXT
))",
    R"(CREATE TABLE IF NOT EXISTS sessions (
  id TEXT PRIMARY KEY,
  user_id TEXT NOT NULL,
  login_at TEXT,
  logout_at TEXT,
  timeout_at TEXT
))",
    R"(CREATE TABLE IF NOT EXISTS audit_log (
  id TEXT PRIMARY KEY,
  timestamp TEXT,
  user_id TEXT,
  module TEXT,
  action TEXT,
  record_ref TEXT,
  before_state TEXT,
  after_state TEXT,
  hostname TEXT
))",
    R"(CREATE TABLE IF NOT EXISTS customers (
  id TEXT PRIMARY KEY,
  name TEXT NOT NULL,
  phone TEXT NOT NULL,
  phone2 TEXT,
  email TEXT,
  address TEXT,
  city TEXT,
  state TEXT,
  pincode TEXT,
  dob TEXT,
  anniversary TEXT,
  pan_number TEXT,
  aadhaar_last4 TEXT,
  gstin TEXT,
  loyalty_points INTEGER DEFAULT 0,
  tier TEXT DEFAULT 'standard',
  photo_path TEXT,
  notes TEXT,
  referred_by TEXT,
  advance_balance REAL DEFAULT 0.0,
  created_at TEXT
))",
    R"(CREATE TABLE IF NOT EXISTS vendors (
  id TEXT PRIMARY KEY,
  name TEXT NOT NULL,
  phone TEXT,
  gstin TEXT,
  address TEXT,
  bank_details TEXT,
  created_at TEXT
))",
    R"(CREATE TABLE IF NOT EXISTS karigars (
  id TEXT PRIMARY KEY,
  name TEXT NOT NULL,
  phone TEXT,
  specialization TEXT,
  rate_per_gram REAL,
  is_active INTEGER DEFAULT 1,
  created_at TEXT
))",
    R"(CREATE TABLE IF NOT EXISTS items (
  id TEXT PRIMARY KEY,
  sku TEXT NOT NULL UNIQUE,
  barcode TEXT,
  name TEXT NOT NULL,
  category TEXT NOT NULL,
  subcategory TEXT,
  metal_type TEXT,
  purity TEXT,
  gross_weight REAL,
  stone_weight REAL,
  net_weight REAL,
  fine_weight REAL,
  stone_details TEXT,
  making_charge_type TEXT,
  making_charge_value REAL,
  hsn_code TEXT,
  huid TEXT,
  purchase_price REAL,
  mrp REAL,
  vendor_id TEXT,
  photo_path TEXT,
  status TEXT DEFAULT 'in_stock',
  created_at TEXT
))",
    // gold_l_rate, gold_l_type, silver_l_rate and silver_l_type are added by the migration step.
    R"(CREATE TABLE IF NOT EXISTS gold_rates (
  id TEXT PRIMARY KEY,
  date TEXT NOT NULL,
  gold_22k REAL,
  gold_24k REAL,
  silver_999 REAL,
  platinum REAL,
  recorded_by TEXT,
  created_at TEXT
))",
    // status, sales_person_id, vendor_bill_number, advance_used, advance_added and dues_paid are
    // added by the migration step.
    R"(CREATE TABLE IF NOT EXISTS bills (
  id TEXT PRIMARY KEY,
  bill_number TEXT NOT NULL UNIQUE,
  bill_type TEXT NOT NULL,
  customer_id TEXT,
  vendor_id TEXT,
  date TEXT NOT NULL,
  items TEXT NOT NULL,
  subtotal REAL,
  discount_amount REAL,
  cgst REAL,
  sgst REAL,
  igst REAL,
  total REAL,
  payments TEXT,
  old_gold_exchange TEXT,
  balance_due REAL,
  notes TEXT,
  billed_by_user_id TEXT,
  printed INTEGER DEFAULT 0,
  created_at TEXT,
  updated_at TEXT
))",
    R"(CREATE TABLE IF NOT EXISTS bill_edits (
  id TEXT PRIMARY KEY,
  bill_id TEXT,
  edited_by TEXT,
  edited_at TEXT,
  before_state TEXT,
  reason TEXT
))",
    R"(CREATE TABLE IF NOT EXISTS karigar_jobs (
  id TEXT PRIMARY KEY,
  karigar_id TEXT,
  customer_id TEXT,
  description TEXT,
  metal_issued_weight REAL,
  metal_issued_purity TEXT,
  issued_date TEXT,
  expected_return TEXT,
  received_weight REAL,
  wastage REAL,
  labour_charge REAL,
  status TEXT DEFAULT 'pending',
  notes TEXT,
  created_at TEXT
))",
    R"(CREATE TABLE IF NOT EXISTS girvi (
  id TEXT PRIMARY KEY,
  receipt_number TEXT NOT NULL UNIQUE,
  customer_id TEXT,
  items TEXT,
  valuation REAL,
  loan_amount REAL,
  interest_type TEXT,
  interest_rate REAL,
  interest_frequency TEXT,
  pledge_date TEXT,
  due_date TEXT,
  status TEXT DEFAULT 'active',
  payments TEXT,
  transfer_details TEXT,
  notes TEXT,
  created_at TEXT
))",
    R"(CREATE TABLE IF NOT EXISTS schemes (
  id TEXT PRIMARY KEY,
  name TEXT NOT NULL,
  duration_months INTEGER,
  monthly_amount REAL,
  benefit_type TEXT,
  benefit_value TEXT,
  is_active INTEGER DEFAULT 1,
  created_at TEXT
))",
    R"(CREATE TABLE IF NOT EXISTS scheme_enrollments (
  id TEXT PRIMARY KEY,
  scheme_id TEXT,
  customer_id TEXT,
  start_date TEXT,
  installments TEXT,
  status TEXT DEFAULT 'active',
  adjusted_bill_id TEXT,
  created_at TEXT
))",
    R"(CREATE TABLE IF NOT EXISTS repairs (
  id TEXT PRIMARY KEY,
  receipt_number TEXT NOT NULL UNIQUE,
  customer_id TEXT,
  karigar_id TEXT,
  item_description TEXT,
  issue_description TEXT,
  photo_path TEXT,
  received_date TEXT,
  expected_date TEXT,
  delivery_date TEXT,
  estimated_cost REAL,
  actual_cost REAL,
  status TEXT DEFAULT 'received',
  bill_id TEXT,
  notes TEXT,
  created_at TEXT
))",
    R"(CREATE TABLE IF NOT EXISTS backups (
  id TEXT PRIMARY KEY,
  filename TEXT,
  file_path TEXT,
  backup_type TEXT,
  size_bytes INTEGER,
  created_at TEXT
))",
    R"(CREATE TABLE IF NOT EXISTS delivery_challans (
  id TEXT PRIMARY KEY,
  challan_number TEXT NOT NULL UNIQUE,
  date TEXT,
  destination_name TEXT,
  destination_address TEXT,
  destination_gstin TEXT,
  transport_mode TEXT,
  vehicle_number TEXT,
  items TEXT,
  total_weight REAL,
  total_value REAL,
  status TEXT DEFAULT 'issued',
  created_by TEXT,
  created_at TEXT
))",
    R"(CREATE TABLE IF NOT EXISTS urd_purchases (
  id TEXT PRIMARY KEY,
  urd_number TEXT NOT NULL UNIQUE,
  bill_id TEXT,
  customer_id TEXT,
  date TEXT NOT NULL,
  metal TEXT NOT NULL,
  purity TEXT NOT NULL,
  description TEXT,
  gross_weight REAL NOT NULL,
  deduction_pct REAL DEFAULT 0,
  net_weight REAL NOT NULL,
  fine_weight REAL,
  rate_per_gram REAL NOT NULL,
  amount REAL NOT NULL,
  payment_mode TEXT DEFAULT 'adjustment',
  seller_id_type TEXT,
  seller_id_ref TEXT,
  status TEXT DEFAULT 'received',
  melt_batch_id TEXT,
  created_by TEXT,
  created_at TEXT,
  updated_at TEXT
))",
    "CREATE INDEX IF NOT EXISTS idx_urd_bill ON urd_purchases(bill_id)",
    "CREATE INDEX IF NOT EXISTS idx_urd_date ON urd_purchases(date)",
    R"(CREATE TABLE IF NOT EXISTS stock_movements (
  id TEXT PRIMARY KEY,
  item_id TEXT NOT NULL,
  movement TEXT NOT NULL,
  ref_type TEXT,
  ref_id TEXT,
  from_status TEXT,
  to_status TEXT,
  created_by TEXT,
  created_at TEXT
))",
    "CREATE INDEX IF NOT EXISTS idx_movement_item ON stock_movements(item_id)",
    R"(CREATE TABLE IF NOT EXISTS biometric_enrollments (
  id TEXT PRIMARY KEY,
  user_id TEXT NOT NULL,
  os_account TEXT NOT NULL,
  platform TEXT,
  created_at TEXT,
  last_used_at TEXT,
  UNIQUE (user_id, os_account)
))",
    "CREATE INDEX IF NOT EXISTS idx_biometric_account ON biometric_enrollments(os_account)",
    // Left over from older files; nothing uses it any more.
    "DROP TABLE IF EXISTS biometric_credentials;",
    R"(CREATE TABLE IF NOT EXISTS freed_bill_numbers (
  bill_number TEXT PRIMARY KEY,
  series TEXT NOT NULL,
  freed_at TEXT
))",
    R"(CREATE TABLE IF NOT EXISTS whatsapp_numbers (
  phone TEXT PRIMARY KEY,
  status TEXT NOT NULL,
  checked_at TEXT
))",
    // Goods a customer brought back from a bill, whole or some lines: the lines, their value and
    // tax, and for a tax invoice the credit note that records it.
    R"(CREATE TABLE IF NOT EXISTS bill_returns (
  id TEXT PRIMARY KEY,
  bill_id TEXT NOT NULL,
  bill_number TEXT NOT NULL,
  bill_date TEXT,
  credit_note_number TEXT UNIQUE,
  whole INTEGER NOT NULL DEFAULT 1,
  lines TEXT NOT NULL,
  buyer TEXT,
  taxable_value REAL NOT NULL DEFAULT 0,
  cgst REAL NOT NULL DEFAULT 0,
  sgst REAL NOT NULL DEFAULT 0,
  igst REAL NOT NULL DEFAULT 0,
  total REAL NOT NULL DEFAULT 0,
  reason TEXT,
  date TEXT NOT NULL,
  created_by TEXT,
  created_at TEXT
))",
    "CREATE INDEX IF NOT EXISTS idx_bill_returns_bill ON bill_returns(bill_id)",
    // Money given back when a bill is cancelled, returned or deleted: the advance the bill had
    // used, and what the customer paid, refunded (paid out in `mode`) or kept as advance.
    R"(CREATE TABLE IF NOT EXISTS bill_refunds (
  id TEXT PRIMARY KEY,
  bill_id TEXT NOT NULL,
  bill_number TEXT NOT NULL,
  customer_id TEXT,
  action TEXT NOT NULL,
  settlement TEXT NOT NULL,
  mode TEXT,
  amount REAL NOT NULL DEFAULT 0,
  advance_restored REAL NOT NULL DEFAULT 0,
  return_id TEXT,
  date TEXT NOT NULL,
  created_by TEXT
))",
    "CREATE INDEX IF NOT EXISTS idx_bill_refunds_bill ON bill_refunds(bill_id)",
    R"(CREATE TABLE IF NOT EXISTS categories (
  id TEXT PRIMARY KEY,
  name TEXT NOT NULL,
  parent_id TEXT,
  hsn_default TEXT,
  is_active INTEGER DEFAULT 1
))",
};

// Repairs of bill values written by older versions; each finds nothing the second time.
constexpr std::array<std::string_view, 4> kBillRepairs = {
    // Day-first dates (DD/MM/YYYY) to YYYY-MM-DD.
    "UPDATE bills SET date = substr(date,7,4) || '-' || substr(date,4,2) || '-' || substr(date,1,2) "
    "WHERE date LIKE '__/__/____';",
    // Absent customers and vendors are NULL, never the text null or the empty text.
    "UPDATE bills SET customer_id = NULL WHERE customer_id = 'null' OR customer_id = '';",
    "UPDATE bills SET vendor_id = NULL WHERE vendor_id = 'null' OR vendor_id = '';",
    // UTC date-times ending in Z to Indian Standard Time: a fixed +5:30, whatever the machine's
    // zone, dropping the Z and any fraction of a second. A value the engine cannot read as a
    // date-time is left as it is: rewriting it would give NULL, which `date` refuses, and one odd
    // bill would then keep the shop from starting at all.
    "UPDATE bills SET date = strftime('%Y-%m-%dT%H:%M:%S', datetime(date, '+5 hours', '+30 minutes')) "
    "WHERE date LIKE '%Z' AND datetime(date) IS NOT NULL;",
};

}  // namespace

std::span<const std::string_view> schema_statements() { return kStatements; }
std::span<const std::string_view> bill_repair_statements() { return kBillRepairs; }

void create_schema(Connection& conn) {
  for (const auto sql : kStatements) exec_one(conn, sql);
}

}  // namespace orv::db
