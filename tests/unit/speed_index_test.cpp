#include <algorithm>

#include <sqlite3.h>
#include <gtest/gtest.h>

#include "bench/screen_statements.hpp"
#include "bills/bill_stock.hpp"
#include "db/schema.hpp"
#include "db/statement.hpp"
#include "db_support.hpp"
#include "seed/seed_command.hpp"

using namespace orv;
using ipc::Json;
using test::rows;
using test::scalar;

namespace {

// Binds the named parameters a screen statement uses.
void bind_named(db::Statement& st, const std::map<std::string, std::string>& values) {
  for (const auto& [name, value] : values) {
    const int at = sqlite3_bind_parameter_index(st.handle(), name.c_str());
    if (at > 0) st.bind_text(at, value);
  }
}

std::vector<std::string> plan_of(db::Connection& c, std::string_view sql) {
  db::Statement st(c, "EXPLAIN QUERY PLAN " + std::string(sql));
  std::vector<std::string> steps;
  while (st.step()) steps.push_back(st.column_text(3));
  return steps;
}

// The tables that grow with every sale: none of them may be read whole ("SCAN bills", "SCAN bills AS b";
// walking an index in order, "SCAN bills USING INDEX …", is fine).
bool full_scan(const std::string& step) {
  for (const char* table : {"bills", "items", "urd_purchases", "stock_movements", "audit_log"}) {
    const std::string scan = std::string("SCAN ") + table;
    if (step.starts_with(scan) && (step.size() == scan.size() || step[scan.size()] == ' ') &&
        step.find(" USING ") == std::string::npos) {
      return true;
    }
  }
  return false;
}

// A bill line typed on the desk (no tag) sells the piece of its name and purity: every save
// looks it up, and walking the stock instead cost 20 ms a line on a five-year shop.
TEST(SpeedIndexes, ABillSaveFindsATypedPieceByItsNameIndex) {
  test::TempDir dir;
  auto app = app::initialize(dir.path());
  app->db.with([](db::Connection& c) {
    const auto plan = plan_of(c, bills::kPieceInStockByNameSql);
    ASSERT_EQ(plan.size(), 1u);
    EXPECT_TRUE(plan[0].starts_with("SEARCH items USING INDEX idx_items_stock_name ")) << plan[0];
    c.exec("INSERT INTO items (id, sku, name, category, purity, status) VALUES ('sold', 'S1', 'Ring', 'Gold', '22K', "
           "'sold'), ('kept', 'S2', ' ring ', 'Gold', '22k', 'in_stock'), ('other', 'S3', 'Ring', 'Gold', '18K', "
           "'in_stock')");
    db::Statement st(c, bills::kPieceInStockByNameSql);
    st.bind_text(1, "ring");
    st.bind_text(2, "22k");
    ASSERT_TRUE(st.step());
    EXPECT_EQ(st.column_text(0), "kept");
  });
}

TEST(SpeedIndexes, EveryScreenStatementSearchesByItsIndex) {
  test::TempDir dir;
  auto app = app::initialize(dir.path());
  app->db.with([](db::Connection& c) {
    for (const auto& s : bench::kScreenStatements) {
      const auto plan = plan_of(c, s.sql);
      std::string text;
      for (const auto& step : plan) text += step + "\n";
      const bool uses = std::any_of(plan.begin(), plan.end(), [&](const std::string& step) {
        return step.find("INDEX " + std::string(s.index) + " ") != std::string::npos ||
               step.ends_with("INDEX " + std::string(s.index));
      });
      EXPECT_TRUE(uses) << s.id << " " << s.serves << "\n" << text;
      for (const auto& step : plan) EXPECT_FALSE(full_scan(step)) << s.id << ": " << step;
    }
  });
}

// Rows as sorted texts: an index may change the order of rows the statement leaves unordered.
std::vector<std::string> results(db::Connection& c, std::string_view sql, const std::map<std::string, std::string>& p) {
  db::Statement st(c, sql);
  bind_named(st, p);
  std::vector<std::string> out;
  while (st.step()) {
    std::string row;
    for (int i = 0; i < st.column_count(); ++i) {
      row += st.column_type(i) == SQLITE_NULL ? std::string("NULL") : std::string(st.column_bytes(i, false));
      row += '|';
    }
    out.push_back(std::move(row));
  }
  std::sort(out.begin(), out.end());
  return out;
}

TEST(SpeedIndexes, ChangeNoResultOnASeededShop) {
  test::TempDir dir;
  ASSERT_EQ(seed::run_seed_command({"--data-dir", dir.path().string(), "--scale", "tiny", "--until", "2026-03-15",
                                    "--pin", "2468"}),
            0);
  auto c = db::Connection::open(dir.path() / "orvenil.db");
  const std::string customer = scalar(c, "SELECT customer_id FROM bills WHERE customer_id IS NOT NULL GROUP BY "
                                         "customer_id ORDER BY COUNT(*) DESC LIMIT 1");
  const auto sale = rows(c, "SELECT ref_id FROM stock_movements WHERE movement = 'SALE' LIMIT 1").at(0);
  const std::string huid = scalar(c, "SELECT UPPER(TRIM(huid)) FROM items WHERE status = 'in_stock' AND huid != '' LIMIT 1");
  const std::map<std::string, std::string> params = {
      {":from", "2026-03-01"}, {":to", "2026-03-15"}, {":customer", customer}, {":bill", ""},
      {":line", sale["ref_id"]}, {":after", ""}, {":huid", huid}};

  std::vector<std::vector<std::string>> with;
  for (const auto& s : bench::kScreenStatements) {
    with.push_back(results(c, s.sql, params));
    EXPECT_FALSE(with.back().empty()) << s.id << " finds nothing on the seeded shop: a weak check";
  }
  for (const auto name : db::speed_index_names()) c.exec("DROP INDEX " + std::string(name));
  for (std::size_t i = 0; i < bench::kScreenStatements.size(); ++i) {
    EXPECT_EQ(results(c, bench::kScreenStatements[i].sql, params), with[i]) << bench::kScreenStatements[i].id;
  }
  // And start-up puts them back.
  db::bring_up_to_date(c);
  EXPECT_EQ(scalar(c, "SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name LIKE 'idx_%'").get<std::size_t>(),
            db::speed_index_names().size() + 6);  // and the schema's own six
}

TEST(SpeedIndexes, AnOlderFileWithoutAColumnStartsWithoutThatIndexOnly) {
  test::TempDir dir;
  db::Connection::open(dir.path() / "orvenil.db")
      .exec("CREATE TABLE bills (id TEXT PRIMARY KEY, bill_number TEXT NOT NULL UNIQUE, bill_type TEXT NOT NULL, "
            "customer_id TEXT, vendor_id TEXT, date TEXT NOT NULL, items TEXT NOT NULL, total REAL, created_at TEXT, "
            "updated_at TEXT)");
  auto app = app::initialize(dir.path());
  app->db.with([](db::Connection& c) {
    EXPECT_EQ(scalar(c, "SELECT COUNT(*) FROM sqlite_master WHERE name = 'idx_bills_balance'"), 0);
    EXPECT_EQ(scalar(c, "SELECT COUNT(*) FROM sqlite_master WHERE name = 'idx_bills_customer'"), 1);
  });
}

TEST(ValueRepairs, RunUntilTheyOnceSucceedThenAreRecorded) {
  test::TempDir dir;
  {
    auto app = app::initialize(dir.path());
    app->db.with([](db::Connection& c) {
      EXPECT_EQ(scalar(c, "SELECT COUNT(*) FROM migrations WHERE version = 1"), 1);
      // Written after the repairs were recorded: no later start scans the bills for it again.
      c.exec("INSERT INTO bills (id, bill_number, bill_type, date, items) VALUES ('b1', '1', 'GST Invoice', "
             "'05/11/2023', '[]')");
    });
  }
  auto app = app::initialize(dir.path());
  app->db.with([](db::Connection& c) {
    EXPECT_EQ(scalar(c, "SELECT date FROM bills WHERE id = 'b1'"), "05/11/2023");
    EXPECT_EQ(scalar(c, "SELECT COUNT(*) FROM migrations WHERE version = 1"), 1);
  });
}

}  // namespace
