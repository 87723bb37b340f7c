#include <gtest/gtest.h>

#include "db/schema.hpp"
#include "db_support.hpp"

using namespace orv;
using ipc::Json;
using test::rows;
using test::scalar;

namespace {

// A file as an older version left it: bills, customers and gold rates without the columns added
// since, a table nothing uses any more, day-first and UTC bill dates, 'null' ids, a purchase bill
// under the vendor's own number, and timestamps in the engine's UTC form.
constexpr const char* kOlderFile = R"(
CREATE TABLE users (id TEXT PRIMARY KEY, employee_id TEXT NOT NULL UNIQUE, name TEXT NOT NULL, pin_hash TEXT NOT NULL,
  role_id TEXT NOT NULL, is_super_admin INTEGER DEFAULT 0, is_active INTEGER DEFAULT 1, created_at TEXT, last_login TEXT);
CREATE TABLE audit_log (id TEXT PRIMARY KEY, timestamp TEXT, user_id TEXT, module TEXT, action TEXT, record_ref TEXT,
  before_state TEXT, after_state TEXT, hostname TEXT);
CREATE TABLE customers (id TEXT PRIMARY KEY, name TEXT NOT NULL, phone TEXT NOT NULL, created_at TEXT);
CREATE TABLE vendors (id TEXT PRIMARY KEY, name TEXT NOT NULL, created_at TEXT);
CREATE TABLE karigars (id TEXT PRIMARY KEY, name TEXT NOT NULL, created_at TEXT);
CREATE TABLE items (id TEXT PRIMARY KEY, sku TEXT NOT NULL UNIQUE, name TEXT NOT NULL, category TEXT NOT NULL, created_at TEXT);
CREATE TABLE gold_rates (id TEXT PRIMARY KEY, date TEXT NOT NULL, gold_22k REAL, created_at TEXT);
CREATE TABLE bills (id TEXT PRIMARY KEY, bill_number TEXT NOT NULL UNIQUE, bill_type TEXT NOT NULL, customer_id TEXT,
  vendor_id TEXT, date TEXT NOT NULL, items TEXT NOT NULL, total REAL, created_at TEXT, updated_at TEXT);
CREATE TABLE karigar_jobs (id TEXT PRIMARY KEY, karigar_id TEXT, created_at TEXT);
CREATE TABLE girvi (id TEXT PRIMARY KEY, receipt_number TEXT NOT NULL UNIQUE, created_at TEXT);
CREATE TABLE schemes (id TEXT PRIMARY KEY, name TEXT NOT NULL, created_at TEXT);
CREATE TABLE scheme_enrollments (id TEXT PRIMARY KEY, scheme_id TEXT, created_at TEXT);
CREATE TABLE repairs (id TEXT PRIMARY KEY, receipt_number TEXT NOT NULL UNIQUE, delivery_date TEXT, created_at TEXT);
CREATE TABLE delivery_challans (id TEXT PRIMARY KEY, challan_number TEXT NOT NULL UNIQUE, created_at TEXT);
CREATE TABLE urd_purchases (id TEXT PRIMARY KEY, urd_number TEXT NOT NULL UNIQUE, bill_id TEXT, date TEXT NOT NULL,
  created_at TEXT, updated_at TEXT);
CREATE TABLE stock_movements (id TEXT PRIMARY KEY, item_id TEXT NOT NULL, movement TEXT NOT NULL, created_at TEXT);
CREATE TABLE freed_bill_numbers (bill_number TEXT PRIMARY KEY, series TEXT NOT NULL, freed_at TEXT);
CREATE TABLE biometric_credentials (id TEXT PRIMARY KEY, user_id TEXT, credential BLOB);
INSERT INTO biometric_credentials VALUES ('c1', 'usr_1', x'00ff');

INSERT INTO customers (id, name, phone, created_at) VALUES ('cust_1', 'Asha', '98450', NULL);
INSERT INTO gold_rates (id, date, gold_22k, created_at) VALUES ('r1', '2024-03-01', 6100, '2024-03-01T04:30:00.000Z');
INSERT INTO bills (id, bill_number, bill_type, customer_id, vendor_id, date, items) VALUES
  ('b_dmy', '7', 'GST Invoice', 'null', '', '05/11/2023', '[]'),
  ('b_utc', '8', 'GST Invoice', '', 'null', '2024-01-31T20:00:00.000Z', '[]'),
  ('b_odd', '9', 'Estimate', 'cust_1', NULL, 'sometime in Z', '[]'),
  ('b_iso', '10', 'GST Invoice', 'cust_1', NULL, '2024-02-01T09:00:00', '[]'),
  ('p_old', 'V-123', 'purchase', NULL, 'v1', '2024-02-02', '[]');
INSERT INTO bills (id, bill_number, bill_type, customer_id, date, items, total) VALUES
  ('pts_inv', '11', 'GST Invoice', 'cust_1', '2024-02-03', '[]', 2999.5),
  ('pts_small', '12', 'GST Invoice', 'cust_1', '2024-02-03', '[]', 999),
  ('pts_est', 'EST-1', 'Estimate', 'cust_1', '2024-02-03', '[]', 5000),
  ('pts_walkin', '13', 'GST Invoice', NULL, '2024-02-03', '[]', 3000),
  ('pts_returned', '14', 'returned', 'cust_1', '2024-02-03', '[]', 4000);
)";

// Every column whose old UTC values become local time, with the other columns its rows need.
struct TimestampCase {
  std::string table, column, row_columns, row_values;
};
const TimestampCase kTimestamps[] = {
    {"customers", "created_at", "name, phone", "'C', '1'"},
    {"vendors", "created_at", "name", "'V'"},
    {"karigars", "created_at", "name", "'K'"},
    {"karigar_jobs", "created_at", "karigar_id", "'k1'"},
    {"items", "created_at", "sku, name, category", "'SKU-' || ?1, 'Ring', 'rings'"},
    {"repairs", "created_at", "receipt_number", "'R-' || ?1"},
    {"repairs", "delivery_date", "receipt_number", "'R-' || ?1"},
    {"girvi", "created_at", "receipt_number", "'G-' || ?1"},
    {"schemes", "created_at", "name", "'S'"},
    {"scheme_enrollments", "created_at", "scheme_id", "'s1'"},
    {"bills", "created_at", "bill_number, bill_type, date, items", "'N-' || ?1, 'GST Invoice', '2024-03-01', '[]'"},
    {"bills", "updated_at", "bill_number, bill_type, date, items", "'N-' || ?1, 'GST Invoice', '2024-03-01', '[]'"},
    {"stock_movements", "created_at", "item_id, movement", "'i1', 'sale_out'"},
    {"urd_purchases", "created_at", "urd_number, date", "'URD-' || ?1, '2024-03-01'"},
    {"urd_purchases", "updated_at", "urd_number, date", "'URD-' || ?1, '2024-03-01'"},
    {"freed_bill_numbers", "freed_at", "series", "'INV'"},
    {"users", "created_at", "employee_id, name, pin_hash, role_id", "'E-' || ?1, 'U', 'h', 'cashier'"},
    {"users", "last_login", "employee_id, name, pin_hash, role_id", "'E-' || ?1, 'U', 'h', 'cashier'"},
    {"delivery_challans", "created_at", "challan_number", "'DC-' || ?1"},
    {"audit_log", "timestamp", "module", "'billing'"},
};

// The id column of a table (freed_bill_numbers is keyed by its number).
std::string key_of(const std::string& table) { return table == "freed_bill_numbers" ? "bill_number" : "id"; }

class OlderFile : public ::testing::Test {
 protected:
  test::ScopedTimeZone india{"Asia/Kolkata"};
  test::TempDir dir;

  void SetUp() override {
    auto c = db::Connection::open(dir.path() / "orvenil.db");
    c.exec(kOlderFile);
    // Per column: one value in the engine's UTC form, one already local, one in neither form.
    const std::pair<const char*, const char*> values[] = {
        {"utc", "2024-03-01 10:00:00"}, {"local", "2024-03-01T10:00:00"}, {"dateonly", "2024-03-01"}};
    for (const auto& t : kTimestamps) {
      for (const auto& [tag, value] : values) {
        const std::string id = t.table + "." + t.column + "." + tag;
        db::run_execute(c,
                        "INSERT INTO " + t.table + " (" + key_of(t.table) + ", " + t.column + ", " + t.row_columns +
                            ") VALUES (?1, ?2, " + t.row_values + ")",
                        {id, value});
      }
    }
  }

  Json bill(db::Connection& c, const std::string& id) {
    return rows(c, "SELECT * FROM bills WHERE id = ?1", {id}).at(0);
  }
};

TEST_F(OlderFile, ComesOutInTheCurrentForm) {
  auto app = app::initialize(dir.path());
  app->db.with([&](db::Connection& c) {
    EXPECT_EQ(scalar(c, "SELECT COUNT(*) FROM sqlite_master WHERE name = 'biometric_credentials'"), 0);

    // Added columns, with their defaults on existing rows.
    const auto cust = rows(c, "SELECT referred_by, advance_balance FROM customers WHERE id = 'cust_1'").at(0);
    EXPECT_EQ(cust, Json({{"referred_by", nullptr}, {"advance_balance", 0.0}}));
    EXPECT_EQ(rows(c, "SELECT gold_l_rate, gold_l_type, silver_l_rate, silver_l_type FROM gold_rates").at(0),
              Json({{"gold_l_rate", nullptr}, {"gold_l_type", nullptr}, {"silver_l_rate", nullptr},
                    {"silver_l_type", nullptr}}));
    EXPECT_EQ(scalar(c, "SELECT COUNT(*) FROM bills WHERE status IS NOT 'final' OR sales_person_id IS NOT NULL"), 0);

    // The points older bills gave: a final GST invoice of a customer gave ⌊total ÷ 1000⌋.
    for (const auto& [id, points] : std::vector<std::pair<std::string, int>>{
             {"pts_inv", 2}, {"pts_small", 0}, {"pts_est", 0}, {"pts_walkin", 0}, {"pts_returned", 0}}) {
      EXPECT_EQ(bill(c, id)["points_awarded"], points) << id;
    }

    // Bill repairs.
    struct BillCase {
      std::string id;
      Json date, customer_id, vendor_id;
    } bills[] = {
        {"b_dmy", "2023-11-05", nullptr, nullptr},
        {"b_utc", "2024-02-01T01:30:00", nullptr, nullptr},
        {"b_odd", "sometime in Z", "cust_1", nullptr},  // unreadable: left alone, start-up goes on
        {"b_iso", "2024-02-01T09:00:00", "cust_1", nullptr},
    };
    for (const auto& b : bills) {
      const auto row = bill(c, b.id);
      EXPECT_EQ(row["date"], b.date) << b.id;
      EXPECT_EQ(row["customer_id"], b.customer_id) << b.id;
      EXPECT_EQ(row["vendor_id"], b.vendor_id) << b.id;
    }

    // The purchase bill keeps the vendor's number apart and takes the shop's own.
    const auto purchase = bill(c, "p_old");
    EXPECT_EQ(purchase["bill_number"], "PUR-p_old");
    EXPECT_EQ(purchase["vendor_bill_number"], "V-123");
    EXPECT_EQ(bill(c, "b_iso")["vendor_bill_number"], nullptr);

    // Timestamps: the UTC form becomes Indian local time; anything else stays as it was.
    for (const auto& t : kTimestamps) {
      const auto read = [&](const std::string& tag) {
        return scalar(c, "SELECT " + t.column + " FROM " + t.table + " WHERE " + key_of(t.table) + " = ?1",
                      {t.table + "." + t.column + "." + tag});
      };
      EXPECT_EQ(read("utc"), "2024-03-01T15:30:00") << t.table << "." << t.column;
      EXPECT_EQ(read("local"), "2024-03-01T10:00:00") << t.table << "." << t.column;
      EXPECT_EQ(read("dateonly"), "2024-03-01") << t.table << "." << t.column;
    }
    // Not a listed column: the gold rate's UTC stamp keeps its own form.
    EXPECT_EQ(scalar(c, "SELECT created_at FROM gold_rates"), "2024-03-01T04:30:00.000Z");
  });
}

TEST_F(OlderFile, ASecondStartAfterTheMigrationChangesNothing) {
  std::string migrated;
  {
    auto app = app::initialize(dir.path());
    app->db.with([&](db::Connection& c) { migrated = test::dump(c); });
  }
  auto app = app::initialize(dir.path());
  app->db.with([&](db::Connection& c) {
    EXPECT_EQ(test::dump(c), migrated);
    EXPECT_EQ(bill(c, "p_old")["bill_number"], "PUR-p_old");
  });
}

// A shop from before the customer search index: its customers are found the first time it starts
// with the index, and every later insert, change and delete keeps the index in step.
class ShopBeforeTheSearchIndex : public ::testing::Test {
 protected:
  test::TempDir dir;

  void SetUp() override {
    auto c = db::Connection::open(dir.path() / "orvenil.db");
    db::create_schema(c);
    c.exec(R"(
      INSERT INTO customers (id, name, phone, city, created_at) VALUES
        ('c1', 'Asha Mehta', '9876543210', 'Pune', '2024-01-01T10:00:00'),
        ('c2', 'Ravi Patil', '9123456780', 'Nashik', '2024-01-01T10:00:00'),
        ('c3', 'Meena Rao', '9000012345', NULL, '2024-01-01T10:00:00');
    )");
    ASSERT_EQ(scalar(c, "SELECT COUNT(*) FROM sqlite_master WHERE name = 'customer_words'"), 0);
  }

  // The ids the search statement finds for `text`, in its order.
  static std::string found(db::Connection& c, const std::string& text) {
    std::string ids;
    for (const auto& r : rows(c, test::catalogue_statement("customers/search"), {text, "50"})) {
      ids += (ids.empty() ? "" : ",") + r["id"].get<std::string>();
    }
    return ids;
  }
};

TEST_F(ShopBeforeTheSearchIndex, FindsTheCustomersAlreadyThereAndFollowsEveryChange) {
  auto app = app::initialize(dir.path());
  app->db.with([&](db::Connection& c) {
    EXPECT_EQ(found(c, "asha"), "c1");
    EXPECT_EQ(found(c, "98765"), "c1");
    EXPECT_EQ(found(c, "nashik"), "c2");
    EXPECT_EQ(found(c, "12345"), "c3");

    c.exec("INSERT INTO customers (id, name, phone, city) VALUES ('c4', 'Kiran Shah', '8000000004', 'Surat')");
    EXPECT_EQ(found(c, "kiran"), "c4");

    c.exec("UPDATE customers SET name = 'Asha Joshi', phone = '9811111111', city = 'Thane' WHERE id = 'c1'");
    EXPECT_EQ(found(c, "mehta"), "");
    EXPECT_EQ(found(c, "98765"), "");
    EXPECT_EQ(found(c, "pune"), "");
    EXPECT_EQ(found(c, "joshi"), "c1");
    EXPECT_EQ(found(c, "thane"), "c1");
    EXPECT_EQ(found(c, "11111"), "c1");

    // A bill's points or advance change no word.
    c.exec("UPDATE customers SET loyalty_points = 40, advance_balance = 100, tier = 'gold' WHERE id = 'c2'");
    EXPECT_EQ(found(c, "ravi"), "c2");

    c.exec("DELETE FROM customers WHERE id = 'c3'");
    EXPECT_EQ(found(c, "meena"), "");

    // The index agrees with the customers as they are now, word for word.
    EXPECT_NO_THROW(c.exec("INSERT INTO customer_words (customer_words, rank) VALUES ('integrity-check', 1)"));
  });
}

TEST_F(ShopBeforeTheSearchIndex, IsBuiltOnceAndASecondStartChangesNothing) {
  // The index as the engine stores it: its pages of words and each row's word count.
  const auto stored = [](db::Connection& c) {
    return rows(c, "SELECT * FROM customer_words_data ORDER BY id").dump() +
           rows(c, "SELECT * FROM customer_words_docsize ORDER BY id").dump();
  };
  std::string first;
  {
    auto app = app::initialize(dir.path());
    app->db.with([&](db::Connection& c) { first = stored(c); });
  }
  auto app = app::initialize(dir.path());
  app->db.with([&](db::Connection& c) {
    EXPECT_EQ(stored(c), first);
    EXPECT_EQ(found(c, "9"), "c1,c3,c2");  // each customer once, in name order
  });
}

}  // namespace
