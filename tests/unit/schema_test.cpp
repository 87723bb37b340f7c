#include <map>
#include <set>
#include <sstream>

#include <gtest/gtest.h>

#include "db/schema.hpp"
#include "db_support.hpp"

using namespace orv;
using ipc::Json;
using test::rows;
using test::scalar;

namespace {

// The complete current schema, table by table in creation order. A column reads
// "name TYPE [PK] [NN] [=default]"; the columns of each table in declared order.
struct ExpectedTable {
  std::string name;
  std::string columns;
};

const std::vector<ExpectedTable> kTables = {
    {"migrations", "version INTEGER PK | applied_at TEXT"},
    {"shop_config", "key TEXT PK | value TEXT"},
    {"users",
     "id TEXT PK | employee_id TEXT NN | name TEXT NN | pin_hash TEXT NN | role_id TEXT NN | photo_path TEXT | "
     "is_super_admin INTEGER =0 | is_active INTEGER =1 | created_at TEXT | last_login TEXT"},
    {"roles", "id TEXT PK | name TEXT NN | permissions TEXT"},
    {"sessions", "id TEXT PK | user_id TEXT NN | login_at TEXT | logout_at TEXT | timeout_at TEXT"},
    {"audit_log",
     "id TEXT PK | timestamp TEXT | user_id TEXT | module TEXT | action TEXT | record_ref TEXT | before_state TEXT | "
     "after_state TEXT | hostname TEXT"},
    {"customers",
     "id TEXT PK | name TEXT NN | phone TEXT NN | phone2 TEXT | email TEXT | address TEXT | city TEXT | state TEXT | "
     "pincode TEXT | dob TEXT | anniversary TEXT | pan_number TEXT | aadhaar_last4 TEXT | gstin TEXT | "
     "loyalty_points INTEGER =0 | tier TEXT ='standard' | photo_path TEXT | notes TEXT | referred_by TEXT | "
     "advance_balance REAL =0.0 | created_at TEXT"},
    {"vendors", "id TEXT PK | name TEXT NN | phone TEXT | gstin TEXT | address TEXT | bank_details TEXT | created_at TEXT"},
    {"karigars",
     "id TEXT PK | name TEXT NN | phone TEXT | specialization TEXT | rate_per_gram REAL | is_active INTEGER =1 | "
     "created_at TEXT"},
    {"items",
     "id TEXT PK | sku TEXT NN | barcode TEXT | name TEXT NN | category TEXT NN | subcategory TEXT | metal_type TEXT | "
     "purity TEXT | gross_weight REAL | stone_weight REAL | net_weight REAL | fine_weight REAL | stone_details TEXT | "
     "making_charge_type TEXT | making_charge_value REAL | hsn_code TEXT | huid TEXT | purchase_price REAL | mrp REAL | "
     "vendor_id TEXT | photo_path TEXT | status TEXT ='in_stock' | created_at TEXT"},
    {"gold_rates",
     "id TEXT PK | date TEXT NN | gold_22k REAL | gold_24k REAL | silver_999 REAL | platinum REAL | recorded_by TEXT | "
     "created_at TEXT | gold_l_rate REAL | gold_l_type TEXT | silver_l_rate REAL | silver_l_type TEXT"},
    {"bills",
     "id TEXT PK | bill_number TEXT NN | bill_type TEXT NN | customer_id TEXT | vendor_id TEXT | date TEXT NN | "
     "items TEXT NN | subtotal REAL | discount_amount REAL | cgst REAL | sgst REAL | igst REAL | total REAL | "
     "payments TEXT | old_gold_exchange TEXT | balance_due REAL | notes TEXT | billed_by_user_id TEXT | "
     "printed INTEGER =0 | created_at TEXT | updated_at TEXT | status TEXT ='final' | sales_person_id TEXT | "
     "vendor_bill_number TEXT | advance_used REAL =0 | advance_added REAL =0 | dues_paid REAL =0 | "
     "points_awarded INTEGER =0"},
    {"bill_edits", "id TEXT PK | bill_id TEXT | edited_by TEXT | edited_at TEXT | before_state TEXT | reason TEXT"},
    {"karigar_jobs",
     "id TEXT PK | karigar_id TEXT | customer_id TEXT | description TEXT | metal_issued_weight REAL | "
     "metal_issued_purity TEXT | issued_date TEXT | expected_return TEXT | received_weight REAL | wastage REAL | "
     "labour_charge REAL | status TEXT ='pending' | notes TEXT | created_at TEXT"},
    {"girvi",
     "id TEXT PK | receipt_number TEXT NN | customer_id TEXT | items TEXT | valuation REAL | loan_amount REAL | "
     "interest_type TEXT | interest_rate REAL | interest_frequency TEXT | pledge_date TEXT | due_date TEXT | "
     "status TEXT ='active' | payments TEXT | transfer_details TEXT | notes TEXT | created_at TEXT"},
    {"schemes",
     "id TEXT PK | name TEXT NN | duration_months INTEGER | monthly_amount REAL | benefit_type TEXT | "
     "benefit_value TEXT | is_active INTEGER =1 | created_at TEXT"},
    {"scheme_enrollments",
     "id TEXT PK | scheme_id TEXT | customer_id TEXT | start_date TEXT | installments TEXT | status TEXT ='active' | "
     "adjusted_bill_id TEXT | created_at TEXT"},
    {"repairs",
     "id TEXT PK | receipt_number TEXT NN | customer_id TEXT | karigar_id TEXT | item_description TEXT | "
     "issue_description TEXT | photo_path TEXT | received_date TEXT | expected_date TEXT | delivery_date TEXT | "
     "estimated_cost REAL | actual_cost REAL | status TEXT ='received' | bill_id TEXT | notes TEXT | created_at TEXT"},
    {"backups", "id TEXT PK | filename TEXT | file_path TEXT | backup_type TEXT | size_bytes INTEGER | created_at TEXT"},
    {"delivery_challans",
     "id TEXT PK | challan_number TEXT NN | date TEXT | destination_name TEXT | destination_address TEXT | "
     "destination_gstin TEXT | transport_mode TEXT | vehicle_number TEXT | items TEXT | total_weight REAL | "
     "total_value REAL | status TEXT ='issued' | created_by TEXT | created_at TEXT | purpose TEXT | notes TEXT"},
    {"urd_purchases",
     "id TEXT PK | urd_number TEXT NN | bill_id TEXT | customer_id TEXT | date TEXT NN | metal TEXT NN | "
     "purity TEXT NN | description TEXT | gross_weight REAL NN | deduction_pct REAL =0 | net_weight REAL NN | "
     "fine_weight REAL | rate_per_gram REAL NN | amount REAL NN | payment_mode TEXT ='adjustment' | "
     "seller_id_type TEXT | seller_id_ref TEXT | status TEXT ='received' | melt_batch_id TEXT | created_by TEXT | "
     "created_at TEXT | updated_at TEXT"},
    {"stock_movements",
     "id TEXT PK | item_id TEXT NN | movement TEXT NN | ref_type TEXT | ref_id TEXT | from_status TEXT | "
     "to_status TEXT | created_by TEXT | created_at TEXT"},
    {"biometric_enrollments",
     "id TEXT PK | user_id TEXT NN | os_account TEXT NN | platform TEXT | created_at TEXT | last_used_at TEXT"},
    {"freed_bill_numbers", "bill_number TEXT PK | series TEXT NN | freed_at TEXT"},
    {"whatsapp_numbers", "phone TEXT PK | status TEXT NN | checked_at TEXT"},
    {"bill_returns",
     "id TEXT PK | bill_id TEXT NN | bill_number TEXT NN | bill_date TEXT | credit_note_number TEXT | "
     "whole INTEGER NN =1 | lines TEXT NN | buyer TEXT | taxable_value REAL NN =0 | cgst REAL NN =0 | "
     "sgst REAL NN =0 | igst REAL NN =0 | total REAL NN =0 | reason TEXT | date TEXT NN | created_by TEXT | "
     "created_at TEXT"},
    {"bill_refunds",
     "id TEXT PK | bill_id TEXT NN | bill_number TEXT NN | customer_id TEXT | action TEXT NN | settlement TEXT NN | "
     "mode TEXT | amount REAL NN =0 | advance_restored REAL NN =0 | return_id TEXT | date TEXT NN | created_by TEXT"},
    {"categories", "id TEXT PK | name TEXT NN | parent_id TEXT | hsn_default TEXT | is_active INTEGER =1"},
};

// Unique constraints (beyond the primary keys) and the named indexes, as "table(col, …)".
const std::set<std::string> kUniques = {
    "users(employee_id)",         "items(sku)",          "bills(bill_number)",
    "girvi(receipt_number)",      "repairs(receipt_number)", "delivery_challans(challan_number)",
    "urd_purchases(urd_number)",  "biometric_enrollments(user_id, os_account)", "bill_returns(credit_note_number)",
};
const std::map<std::string, std::string> kNamedIndexes = {
    {"idx_urd_bill", "urd_purchases(bill_id)"},
    {"idx_urd_date", "urd_purchases(date)"},
    {"idx_movement_item", "stock_movements(item_id)"},
    {"idx_biometric_account", "biometric_enrollments(os_account)"},
    {"idx_bill_returns_bill", "bill_returns(bill_id)"},
    {"idx_bill_refunds_bill", "bill_refunds(bill_id)"},
    {"idx_bills_day", "bills(<expr>)"},
    {"idx_bills_customer", "bills(customer_id)"},
    {"idx_bills_balance", "bills(balance_due)"},
    {"idx_bills_inv_number", "bills(<expr>)"},
    {"idx_bills_owing", "bills(balance_due, customer_id, date, sales_person_id, bill_type)"},
    {"idx_bills_est_number", "bills(<expr>)"},
    {"idx_bills_purchases", "bills(created_at)"},
    {"idx_bills_vendor", "bills(vendor_id)"},
    {"idx_bills_paid_later", "bills(<expr>, <expr>)"},
    {"idx_bills_forward", "bills(<expr>)"},
    {"idx_bill_edits_bill", "bill_edits(bill_id)"},
    {"idx_urd_day", "urd_purchases(<expr>)"},
    {"idx_urd_number", "urd_purchases(<expr>)"},
    {"idx_urd_customer", "urd_purchases(customer_id)"},
    {"idx_urd_register", "urd_purchases(<expr>, date, metal, status, urd_number, customer_id, description, amount, net_weight, fine_weight, seller_id_ref)"},
    {"idx_urd_dated", "urd_purchases(<expr>, status, metal, amount, net_weight, fine_weight, seller_id_ref, urd_number, customer_id, description)"},
    {"idx_items_in_stock", "items(<expr>, category, name)"},
    {"idx_items_created", "items(created_at)"},
    {"idx_movement_ref", "stock_movements(ref_id)"},
    {"idx_audit_time", "audit_log(timestamp)"},
    {"idx_rates_date", "gold_rates(date, created_at)"},
    {"idx_customers_name", "customers(name, id)"},
    {"idx_customers_points", "customers(loyalty_points, name, id)"},
    {"idx_customers_newest", "customers(created_at, name, id)"},
    {"idx_customers_tier", "customers(tier)"},
    {"idx_items_huid", "items(<expr>)"},
    {"idx_items_barcode", "items(<expr>)"},
    {"idx_items_sku_tag", "items(<expr>)"},
    {"idx_items_list", "items(<expr>, created_at, id, category, subcategory, purity, name, sku, barcode, huid, gross_weight, net_weight, fine_weight, mrp)"},
    {"idx_items_subcategory", "items(subcategory)"},
    {"idx_items_stock_name", "items(<expr>, <expr>)"},
};

std::vector<std::string> split(const std::string& text, char sep) {
  std::vector<std::string> out;
  std::stringstream in(text);
  for (std::string part; std::getline(in, part, sep);) {
    const auto b = part.find_first_not_of(' ');
    const auto e = part.find_last_not_of(' ');
    out.push_back(b == std::string::npos ? "" : part.substr(b, e - b + 1));
  }
  return out;
}

// A column of the live file in the same notation as kTables.
std::string describe_column(const Json& info) {
  std::string out = info["name"].get<std::string>() + " " + info["type"].get<std::string>();
  if (info["pk"].get<int>() != 0) out += " PK";
  if (info["notnull"].get<int>() != 0) out += " NN";
  if (!info["dflt_value"].is_null()) out += " =" + info["dflt_value"].get<std::string>();
  return out;
}

std::string index_columns(db::Connection& c, const std::string& table, const std::string& index) {
  std::string cols;
  for (const auto& r : rows(c, "SELECT name FROM pragma_index_info(?1) ORDER BY seqno", {index})) {
    cols += (cols.empty() ? "" : ", ") + (r["name"].is_null() ? std::string("<expr>") : r["name"].get<std::string>());
  }
  return table + "(" + cols + ")";
}

class Schema : public test::AppTest {
 protected:
  template <class F>
  auto with_db(F&& f) {
    return app->db.with(std::forward<F>(f));
  }
};

TEST_F(Schema, AFreshFileHasEveryTableAndColumnInCreationOrderAndNoShopRows) {
  with_db([](db::Connection& c) {
    std::vector<std::string> created;
    // The customers' search index (a virtual table and the tables the engine keeps for it) is
    // checked on its own below.
    for (const auto& r : rows(c, "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT GLOB "
                                 "'customer_words*' ORDER BY rowid")) {
      created.push_back(r["name"]);
    }
    EXPECT_EQ(scalar(c, "SELECT group_concat(type || ' ' || name, ', ') FROM (SELECT type, name FROM sqlite_master "
                        "WHERE name IN ('customer_words', 'customer_words_source') OR (type = 'trigger' AND tbl_name = "
                        "'customers') ORDER BY type, name)"),
              "table customer_words, trigger customer_words_delete, trigger customer_words_insert, trigger "
              "customer_words_update, view customer_words_source");
    std::vector<std::string> expected_names;
    for (const auto& t : kTables) expected_names.push_back(t.name);
    EXPECT_EQ(created, expected_names);

    for (const auto& t : kTables) {
      std::vector<std::string> actual;
      for (const auto& info : rows(c, "SELECT * FROM pragma_table_info(?1) ORDER BY cid", {t.name})) {
        actual.push_back(describe_column(info));
      }
      EXPECT_EQ(actual, split(t.columns, '|')) << t.name;
      // A fresh file has nothing to repair or to give the stored roles: only that is recorded,
      // besides the three default roles.
      const int rows_expected = t.name == "migrations" ? 5 : t.name == "roles" ? 3 : 0;
      EXPECT_EQ(scalar(c, "SELECT COUNT(*) FROM \"" + t.name + "\""), rows_expected) << t.name;
    }
  });
}

TEST_F(Schema, AFreshFileHasExactlyTheListedIndexes) {
  with_db([](db::Connection& c) {
    std::set<std::string> uniques;
    std::map<std::string, std::string> named;
    for (const auto& t : kTables) {
      for (const auto& idx : rows(c, "SELECT name, origin, \"unique\" FROM pragma_index_list(?1)", {t.name})) {
        const std::string name = idx["name"], origin = idx["origin"];
        const std::string on = index_columns(c, t.name, name);
        if (origin == "pk") continue;  // the primary key of a TEXT id
        if (origin == "u") {
          uniques.insert(on);
        } else {
          EXPECT_EQ(idx["unique"], 0) << name;
          named[name] = on;
        }
      }
    }
    EXPECT_EQ(uniques, kUniques);
    EXPECT_EQ(named, kNamedIndexes);
  });
}

TEST_F(Schema, UniqueColumnsRefuseASecondRowWithTheEnginesText) {
  struct Case {
    std::string insert, error;
  } cases[] = {
      {"INSERT INTO users (id, employee_id, name, pin_hash, role_id) VALUES (?1, 'E1', 'A', 'h', 'cashier')",
       "UNIQUE constraint failed: users.employee_id"},
      {"INSERT INTO items (id, sku, name, category) VALUES (?1, 'SKU-1', 'Ring', 'rings')",
       "UNIQUE constraint failed: items.sku"},
      {"INSERT INTO bills (id, bill_number, bill_type, date, items) VALUES (?1, '101', 'GST Invoice', '2024-01-01', '[]')",
       "UNIQUE constraint failed: bills.bill_number"},
  };
  with_db([&](db::Connection& c) {
    for (const auto& k : cases) {
      EXPECT_EQ(db::run_execute(c, k.insert, {"first"}), 1);
      EXPECT_EQ(test::error_of([&] { db::run_execute(c, k.insert, {"second"}); }), k.error);
    }
    // Rows refer to each other by id text only: a bill may name a customer that does not exist.
    EXPECT_EQ(db::run_execute(c,
                              "INSERT INTO bills (id, bill_number, bill_type, customer_id, date, items) "
                              "VALUES ('b2', '102', 'GST Invoice', 'cust_missing', '2024-01-01', '[]')",
                              {}),
              1);
  });
}

TEST(SchemaRestart, ASecondStartChangesNothing) {
  test::TempDir dir;
  std::string before;
  {
    auto app = app::initialize(dir.path());
    app->db.with([&](db::Connection& c) {
      c.exec(R"(
        INSERT INTO customers (id, name, phone, created_at) VALUES ('cust_1', 'Asha', '98450', '2024-03-01T15:30:00');
        INSERT INTO bills (id, bill_number, bill_type, customer_id, vendor_id, date, items, created_at, updated_at)
          VALUES ('b1', '1', 'GST Invoice', 'cust_1', NULL, '2024-03-01', '[]', '2024-03-01T15:30:00', '2024-03-01T15:30:00');
        INSERT INTO bills (id, bill_number, vendor_bill_number, bill_type, vendor_id, date, items)
          VALUES ('p1', 'PUR-p1', 'V-9', 'purchase', 'v1', '2024-03-01T10:15:00', '[]');
        INSERT INTO audit_log (id, timestamp, user_id, module, action, record_ref)
          VALUES ('a1', '2024-03-01T15:30:00.123456789+05:30', 'usr_1', 'billing', 'create', 'b1');
        INSERT INTO users (id, employee_id, name, pin_hash, role_id, created_at, last_login)
          VALUES ('usr_1', 'OWNER', 'Owner', 'h', 'admin', '2024-03-01T15:30:00', NULL);
      )");
      before = test::dump(c);
    });
  }
  auto app = app::initialize(dir.path());
  app->db.with([&](db::Connection& c) {
    EXPECT_EQ(test::dump(c), before);
    // Running every step once more on the open file touches no row either.
    const auto changes_before = scalar(c, "SELECT total_changes()");
    db::bring_up_to_date(c);
    EXPECT_EQ(scalar(c, "SELECT total_changes()"), changes_before);
  });
}

TEST(SchemaRestart, AStatementThatFailsStopsStartUpWithTheEnginesText) {
  struct Case {
    std::string prepare, error;
  } cases[] = {
      // An odd older table the index cannot be built on.
      {"CREATE TABLE urd_purchases (id TEXT PRIMARY KEY, urd_number TEXT)", "no such column: bill_id"},
      // A table without a column whose timestamps are rewritten.
      {"CREATE TABLE repairs (id TEXT PRIMARY KEY, receipt_number TEXT, created_at TEXT)",
       "no such column: delivery_date"},
      // Bills from before bill types and totals: the points older bills gave cannot be worked out.
      {"CREATE TABLE bills (id TEXT PRIMARY KEY, bill_number TEXT, customer_id TEXT, vendor_id TEXT, date TEXT)",
       "no such column: total"},
  };
  for (const auto& k : cases) {
    test::TempDir dir;
    db::Connection::open(dir.path() / "orvenil.db").exec(k.prepare);
    EXPECT_EQ(test::error_of([&] { app::initialize(dir.path()); }), k.error) << k.prepare;
  }
}

}  // namespace
