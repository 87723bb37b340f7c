#include <cmath>
#include <map>
#include <set>

#include <gtest/gtest.h>

#include "db_support.hpp"
#include "seed/pricing.hpp"
#include "seed/seed_command.hpp"
#include "seed/seeder.hpp"

using namespace orv;
using ipc::Json;
using test::rows;
using test::scalar;

namespace {

// ---------------------------------------------------------------- the desk's arithmetic

seed::Line line(double gross, double stone, double rate, const std::string& type, double making, int pcs = 1,
                double extra = 0) {
  seed::Line l;
  l.gross = gross;
  l.stone = stone;
  l.metal_rate = rate;
  l.making_type = type;
  l.making_value = making;
  l.pcs = pcs;
  l.extra = extra;
  return l;
}

TEST(DeskPricing, ALineIsMetalPlusMakingPlusExtras) {
  struct Case {
    const char* what;
    seed::Line l;
    double making, amount;
  } cases[] = {
      {"percent making of 12 on 10 g at 6,000", line(10, 0, 6000, "percent", 12), 7200, 67200},
      {"per gram on the net weight", line(10.5, 0.5, 6000, "per_gram", 500), 5000, 65000},
      {"per piece, pieces emptied counts one", line(2, 0, 5000, "per_piece", 800, 0), 800, 10800},
      {"per piece, three pieces", line(2, 0, 5000, "per_piece", 800, 3), 2400, 12400},
      {"unknown making type charges nothing", line(1, 0, 5000, "per_kilo", 800), 0, 5000},
      {"less weight above gross gives net 0", line(2, 3, 5000, "per_gram", 500, 1, 100), 0, 100},
      {"extras on top", line(1, 0, 1000, "per_gram", 100, 1, 250), 100, 1350},
  };
  for (const auto& c : cases) {
    const auto p = seed::compute_line(c.l);
    EXPECT_DOUBLE_EQ(p.making, c.making) << c.what;
    EXPECT_DOUBLE_EQ(p.amount, c.amount) << c.what;
  }
}

TEST(DeskPricing, BillTotalsFollowTheDiscountGstAndOldMetalRules) {
  // One line worth exactly 100,000: metal only.
  const std::vector<seed::Line> bill = {line(10, 0, 10000, "per_gram", 0)};
  const std::vector<seed::Exchange> old_gold = {{"Old Chain", "Gold", "22K", 4, 5000, 0}};  // 20,000
  const std::vector<seed::Exchange> heavy = {{"Old Chain", "Gold", "22K", 40, 5000, 0}};    // 200,000
  seed::GstConfig net_off;
  net_off.net_off = true;
  struct Case {
    const char* what;
    double discount;
    bool percent;
    std::vector<seed::Exchange> exchanges;
    bool quotation;
    seed::GstConfig gst;
    double gst_total, grand, final_payable;
  } cases[] = {
      {"10% off: GST on the discounted bill", 10, true, {}, false, {}, 2700, 92700, 92700},
      {"old gold after GST", 10, true, old_gold, false, {}, 2700, 92700, 72700},
      {"old gold before GST", 10, true, old_gold, false, net_off, 2100, 92100, 72100},
      {"old gold worth more than the bill", 0, false, heavy, false, {}, 3000, 103000, 0},
      {"old gold worth more, before GST", 0, false, heavy, false, net_off, 0, 100000, 0},
      {"a flat discount above the subtotal is held at it", 150000, false, {}, false, {}, 0, 0, 0},
      {"an estimate carries no GST", 0, false, {}, true, {}, 0, 100000, 100000},
  };
  for (const auto& c : cases) {
    const auto t = seed::bill_totals(bill, c.discount, c.percent, c.exchanges, c.quotation, c.gst);
    EXPECT_NEAR(t.gst, c.gst_total, 1e-6) << c.what;
    EXPECT_NEAR(t.grand, c.grand, 1e-6) << c.what;
    EXPECT_EQ(t.final_payable, c.final_payable) << c.what;
  }
}

TEST(DeskPricing, FinalPayableRoundsHalvesUpAndKeepsTheRoundOff) {
  // 3% GST on 0.5: payable 1000.515 → 1001 (round-off +0.485); on 1000 → 1030 exactly.
  const auto odd = seed::bill_totals({line(1, 0, 1000.5, "per_gram", 0)}, 0, false, {}, true);
  EXPECT_EQ(odd.final_payable, 1001);
  EXPECT_NEAR(odd.round_off, 0.5, 1e-9);
  const auto down = seed::bill_totals({line(1, 0, 1000.4, "per_gram", 0)}, 0, false, {}, true);
  EXPECT_EQ(down.final_payable, 1000);
  EXPECT_NEAR(down.round_off, -0.4, 1e-9);
}

TEST(DeskPricing, DeskRatesAre97PercentOfTheBoardWithPurityRules) {
  const seed::DayRates day{7000, 0, 90};  // no 24K stored: 22K ÷ 0.916
  const auto desk = seed::desk_rates(day);
  EXPECT_DOUBLE_EQ(desk.gold22, 6790);
  EXPECT_DOUBLE_EQ(desk.gold24, seed::round2(0.97 * seed::round2(7000 / 0.916)));
  EXPECT_DOUBLE_EQ(desk.silver, 87.3);
  EXPECT_DOUBLE_EQ(seed::desk_line_rate(desk, "Gold", "22K"), 6790);
  EXPECT_DOUBLE_EQ(seed::desk_line_rate(desk, "Gold", "18K"), seed::round2(desk.gold24 * 0.75));
  EXPECT_DOUBLE_EQ(seed::desk_line_rate(desk, "Silver", "925 Silver"), seed::round2(87.3 * 0.925));
  EXPECT_DOUBLE_EQ(seed::exchange_rate(day, "Gold", "22K"), 7000);
  EXPECT_DOUBLE_EQ(seed::exchange_rate(day, "Silver", "999 Silver"), 90);
}

// ---------------------------------------------------------------- the command line

TEST(SeedArgs, ReadsOptionsAndRefusesBadOnes) {
  const auto ok = seed::parse_seed_args({"--data-dir", "/tmp/x", "--scale=tiny", "--seed", "7", "--until",
                                         "2026-01-31", "--pin", "4321"});
  ASSERT_TRUE(std::holds_alternative<seed::SeedArgs>(ok));
  const auto& a = std::get<seed::SeedArgs>(ok);
  EXPECT_EQ(a.data_dir, "/tmp/x");
  EXPECT_EQ(a.scale, "tiny");
  EXPECT_EQ(a.seed, 7u);
  EXPECT_EQ(a.until, "2026-01-31");
  EXPECT_EQ(a.pin, "4321");

  struct Case {
    std::vector<std::string> args;
    std::string error;
  } bad[] = {
      {{}, "name the data folder to fill with --data-dir"},
      {{"--data-dir"}, "--data-dir needs a value"},
      {{"--data-dir", "d", "--scale", "huge"}, "the scale is tiny, small or five-year"},
      {{"--data-dir", "d", "--seed", "-3"}, "the seed is a whole number"},
      {{"--data-dir", "d", "--seed", "12x"}, "the seed is a whole number"},
      {{"--data-dir", "d", "--until", "2025-04-31"}, "--until takes a date as YYYY-MM-DD"},
      {{"--data-dir", "d", "--pin", "12"}, "the PIN is 4 to 8 digits"},
      {{"--data-dir", "d", "--colour"}, "unknown option \"--colour\""},
  };
  for (const auto& c : bad) {
    const auto r = seed::parse_seed_args(c.args);
    ASSERT_TRUE(std::holds_alternative<std::string>(r)) << c.error;
    EXPECT_EQ(std::get<std::string>(r), c.error);
  }
}

// ---------------------------------------------------------------- the seeded shop

std::filesystem::path seed_into(const std::filesystem::path& dir, std::uint64_t seed, const char* scale = "tiny") {
  EXPECT_EQ(seed::run_seed_command({"--data-dir", dir.string(), "--scale", scale, "--seed", std::to_string(seed),
                                    "--until", "2026-03-15", "--pin", "2468"}),
            0);
  return dir;
}

// Every table but users (PIN hashes are salted) as text, rows in id order.
std::string content(const std::filesystem::path& dir) {
  auto c = db::Connection::open(dir / "orvenil.db");
  std::string out;
  for (const auto& t : rows(c, "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT IN ('users', "
                               "'migrations') ORDER BY name")) {
    out += t["name"].get<std::string>() + ": " +
           rows(c, "SELECT * FROM \"" + t["name"].get<std::string>() + "\" ORDER BY 1").dump() + "\n";
  }
  return out;
}

TEST(SeededShop, TheSameSeedGivesTheSameShopAndAnotherSeedAnother) {
  test::TempDir a, b, c;
  const auto first = content(seed_into(a.path(), 5));
  EXPECT_EQ(content(seed_into(b.path(), 5)), first);
  EXPECT_NE(content(seed_into(c.path(), 6)), first);
}

TEST(SeededShop, NeverMixesIntoAFolderThatHoldsAShop) {
  test::TempDir dir;
  seed_into(dir.path(), 1);
  const auto before = content(dir.path());
  EXPECT_EQ(seed::run_seed_command({"--data-dir", dir.path().string(), "--scale", "tiny", "--pin", "2468"}), 1);
  EXPECT_EQ(content(dir.path()), before);
}

class TinyShop : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new test::TempDir;
    seed_into(dir_->path(), 42);
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  static test::TempDir* dir_;
  db::Connection conn = db::Connection::open(dir_->path() / "orvenil.db");
};
test::TempDir* TinyShop::dir_ = nullptr;

seed::Line line_of(const Json& j) {
  seed::Line l;
  l.gross = j.at("grossWeight");
  l.stone = j.at("stoneWeight");
  l.metal_rate = j.at("metalRate");
  l.making_type = j.at("makingChargeType");
  l.making_value = j.at("makingChargeValue");
  l.pcs = j.at("pcs");
  l.extra = j.at("extraCharges");
  l.discount = j.at("discount");
  return l;
}

double paid_of(const Json& payments) {
  double paid = 0;
  for (const auto& p : payments) paid += p.at("amount").get<double>();
  return paid;
}

TEST_F(TinyShop, HasRowsInEveryTableTheShopFills) {
  for (const char* table : {"users", "roles", "customers", "vendors", "karigars", "items", "gold_rates", "bills",
                            "karigar_jobs", "girvi", "schemes", "scheme_enrollments", "repairs",
                            "delivery_challans", "urd_purchases", "stock_movements", "audit_log"}) {
    EXPECT_GT(scalar(conn, std::string("SELECT COUNT(*) FROM ") + table).get<int>(), 0) << table;
  }
  // Every kind of bill and of stock row.
  std::set<std::string> kinds;
  for (const auto& r : rows(conn, "SELECT DISTINCT bill_type || '/' || status AS k FROM bills")) kinds.insert(r["k"]);
  EXPECT_EQ(kinds, (std::set<std::string>{"GST Invoice/final", "GST Invoice/draft", "GST Invoice/cancelled",
                                          "Estimate/final", "returned/final", "purchase/final"}));
  std::set<std::string> stock;
  for (const auto& r : rows(conn, "SELECT DISTINCT status FROM items")) stock.insert(r["status"]);
  EXPECT_TRUE(stock.count("in_stock") && stock.count("sold")) << Json(stock).dump();
  EXPECT_EQ(scalar(conn, "SELECT COUNT(*) FROM gold_rates"), 20);  // one row per day
}

TEST_F(TinyShop, EveryBillAddsUpTheWayTheDeskMakesIt) {
  const auto bills = rows(conn, "SELECT * FROM bills WHERE bill_type != 'purchase'");
  ASSERT_FALSE(bills.empty());
  for (const auto& b : bills) {
    const std::string number = b["bill_number"];
    std::vector<seed::Line> lines;
    double subtotal = 0;
    for (const auto& j : Json::parse(b["items"].get<std::string>())) {
      lines.push_back(line_of(j));
      EXPECT_EQ(j.at("totalValue").get<double>(), seed::compute_line(lines.back()).amount) << number;
      subtotal += j.at("totalValue").get<double>();
      for (const char* key : {"id", "name", "category", "purity", "hsnCode", "discountType"}) {
        EXPECT_TRUE(j.at(key).is_string()) << number << " " << key;
      }
    }
    EXPECT_EQ(b["subtotal"].get<double>(), subtotal) << number;
    EXPECT_EQ(b["cgst"], b["sgst"]) << number;
    EXPECT_EQ(b["igst"].get<double>(), 0) << number;
    const double gst = b["cgst"].get<double>() + b["sgst"].get<double>();
    const double discount = b["discount_amount"];
    double old_metal = 0;
    const std::string exchanges = b["old_gold_exchange"];
    if (!exchanges.empty()) {
      for (const auto& e : Json::parse(exchanges)) {
        const double v = e.at("weight").get<double>() * e.at("metalRate").get<double>();
        old_metal += v - v * e.at("deductionPercent").get<double>() / 100;
      }
    }
    const double grand = std::max(0.0, subtotal - discount) + gst;
    const double payable = std::floor(std::max(0.0, grand - old_metal) + 0.5);
    if (b["status"] == "draft") {
      EXPECT_EQ(b["total"].get<double>(), grand) << number;
      EXPECT_EQ(b["balance_due"].get<double>(), payable) << number;
      EXPECT_TRUE(number.starts_with("DRAFT-")) << number;
      continue;
    }
    EXPECT_EQ(b["total"].get<double>(), payable) << number;
    if (b["bill_type"] == "Estimate") {
      EXPECT_EQ(gst, 0) << number;
    }
    const double paid = paid_of(Json::parse(b["payments"].get<std::string>()));
    const bool undone = b["status"] == "cancelled" || b["bill_type"] == "returned";
    EXPECT_EQ(b["balance_due"].get<double>(), undone ? 0.0 : std::max(0.0, payable - std::min(paid, payable)))
        << number;
  }
}

// Five years of a hundredth of the shop: enough credit bills, later collections and vendor payments.
class SmallShop : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new test::TempDir;
    seed_into(dir_->path(), 7, "small");
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  static test::TempDir* dir_;
  db::Connection conn = db::Connection::open(dir_->path() / "orvenil.db");
};
test::TempDir* SmallShop::dir_ = nullptr;

// A payment logged after the bill's day stamps the bill, as the collection and vendor payment
// screens do: the cash book finds later payments on older bills by updated_at.
TEST_F(SmallShop, APaymentLoggedLaterMovesItsBillsUpdatedAt) {
  int later = 0, collections = 0;
  for (const auto& b : rows(conn, "SELECT bill_number, bill_type, date, updated_at, payments FROM bills WHERE "
                                  "payments NOT IN ('', '[]')")) {
    const std::string number = b["bill_number"], day = b["date"].get<std::string>().substr(0, 10);
    std::string updated = b["updated_at"];
    for (const auto& p : Json::parse(b["payments"].get<std::string>())) {
      std::string at = p.at("date");
      if (at.size() > 10 && at[10] == ' ') at[10] = 'T';
      EXPECT_LE(at, updated) << number;
      if (at.substr(0, 10) <= day) continue;
      ++later;
      if (b["bill_type"] != "purchase") {
        EXPECT_EQ(p.value("kind", ""), "collection") << number;
        ++collections;
      }
    }
  }
  EXPECT_GT(later, collections) << "vendor payments logged later too";
  EXPECT_GT(collections, 0);
}

// The bill save refuses cash of ₹2,00,000 or more for one sale, and the URD command a cash payout
// of that much: the seeded shop holds no such bill or purchase, though it has large ones.
TEST_F(SmallShop, KeepsToTheCashLimits) {
  int large = 0;
  for (const auto& b : rows(conn, "SELECT bill_number, total, payments FROM bills WHERE bill_type != 'purchase' AND "
                                  "payments NOT IN ('', '[]')")) {
    double cash = 0;
    for (const auto& p : Json::parse(b["payments"].get<std::string>())) {
      if (p.value("type", "") == "Cash") cash += p.at("amount").get<double>();
    }
    EXPECT_LT(cash, 200000) << b["bill_number"].get<std::string>();
    if (b["total"].get<double>() >= 200000) ++large;
  }
  EXPECT_GT(large, 0);
  EXPECT_EQ(scalar(conn, "SELECT COUNT(*) FROM urd_purchases WHERE payment_mode = 'cash' AND amount >= 200000"), 0);
  EXPECT_GT(scalar(conn, "SELECT COUNT(*) FROM urd_purchases WHERE payment_mode = 'cash'").get<int>(), 0);
}

TEST_F(TinyShop, OldMetalStockAndLoyaltyMatchTheBills) {
  // One URD row per exchange entry, received for a final invoice and returned once it is undone.
  for (const auto& b : rows(conn, "SELECT id, bill_type, status, old_gold_exchange FROM bills WHERE "
                                  "old_gold_exchange NOT IN ('', '[]') AND bill_type != 'purchase'")) {
    const auto entries = Json::parse(b["old_gold_exchange"].get<std::string>());
    const auto urd = rows(conn, "SELECT status, gross_weight FROM urd_purchases WHERE bill_id = ?1 ORDER BY "
                                "CAST(substr(urd_number, 5) AS INTEGER)", {b["id"].get<std::string>()});
    ASSERT_EQ(urd.size(), entries.size());
    const bool undone = b["status"] == "cancelled" || b["bill_type"] == "returned";
    for (std::size_t i = 0; i < urd.size(); ++i) {
      EXPECT_EQ(urd[i]["status"], undone ? "returned" : "received");
      EXPECT_EQ(urd[i]["gross_weight"], entries[i]["weight"]);
    }
  }
  // Each sold piece: one sale movement naming a line of a final invoice that carries its SKU.
  std::map<std::string, std::string> line_sku;
  for (const auto& b : rows(conn, "SELECT items FROM bills WHERE bill_type = 'GST Invoice' AND status = 'final'")) {
    for (const auto& l : Json::parse(b["items"].get<std::string>())) {
      if (l.contains("sku")) line_sku[l["id"]] = l["sku"];
    }
  }
  const auto sold = rows(conn, "SELECT i.sku, m.ref_id, m.movement, m.to_status FROM items i JOIN stock_movements m "
                               "ON m.item_id = i.id WHERE i.status = 'sold'");
  EXPECT_EQ(sold.size(), scalar(conn, "SELECT COUNT(*) FROM items WHERE status = 'sold'").get<std::size_t>());
  for (const auto& s : sold) {
    EXPECT_EQ(s["movement"], "SALE");
    EXPECT_EQ(line_sku[s["ref_id"]], s["sku"]);
  }
  // Points: one per full thousand of each final invoice.
  for (const auto& c : rows(conn, "SELECT id, loyalty_points FROM customers")) {
    std::int64_t points = 0;
    for (const auto& b : rows(conn, "SELECT total FROM bills WHERE customer_id = ?1 AND bill_type = 'GST Invoice' "
                                    "AND status = 'final'", {c["id"].get<std::string>()})) {
      points += static_cast<std::int64_t>(std::floor(b["total"].get<double>() / 1000));
    }
    EXPECT_EQ(c["loyalty_points"].get<std::int64_t>(), points);
  }
}

TEST_F(TinyShop, OpensAndSignsInWithTheSeededPin) {
  auto app = app::initialize(dir_->path());
  ipc::Dispatcher dispatcher{ipc::build_command_table(), *app};
  const auto answer = dispatcher.call("login", {{"employeeId", "admin"}, {"pin", "2468"}}).value();
  EXPECT_EQ(answer.at("success"), true) << answer.dump();
}

}  // namespace
