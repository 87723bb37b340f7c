// The analytics statements: which bills of a range count and how, the sale lines grouped by what
// they are and their weight in half grams, and the largest bills and best customers.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "db/bind.hpp"
#include "db_support.hpp"

using namespace orv;
using ipc::Json;

namespace {

const Json kMarch = {"2026-03-01", "2026-03-31"};

class AnalyticsStatements : public test::OwnerSignedIn {
 protected:
  void bills(const std::string& values) {
    app->db.with([&](db::Connection& c) {
      c.exec("INSERT INTO bills (id, bill_number, bill_type, customer_id, date, items, total, payments, balance_due, "
             "status) VALUES " +
             values);
    });
  }

  // One sale bill on `day` with these lines.
  void sale(const std::string& id, const std::string& day, const std::string& items) {
    app->db.with([&](db::Connection& c) {
      db::execute(c,
                  "INSERT INTO bills (id, bill_number, bill_type, date, items, total, status) VALUES (?1, ?1, "
                  "'GST Invoice', ?2, ?3, 0, 'final')",
                  {id, day, items});
    });
  }

  // The rows of March's bills of one kind ("day", "sale", "customer"), with only the columns that
  // kind fills.
  Json bill_rows(const std::string& kind) {
    static const std::map<std::string, std::vector<const char*>> columns = {
        {"day", {"day", "bills", "sales", "purchases", "cash", "credit"}},
        {"sale", {"place", "id", "bill_number", "date", "total", "name"}},
        {"customer", {"place", "id", "total", "name"}}};
    Json out = Json::array();
    for (const auto& r : owner_query("analytics/bills", kMarch)) {
      if (r["kind"] != kind) continue;
      Json row = Json::object();
      for (const char* c : columns.at(kind)) row[c] = r[c];
      out.push_back(row);
    }
    return out;
  }

  // The line groups of March by label and half grams ("-" for no recorded weight).
  std::map<std::string, Json> line_groups() {
    std::map<std::string, Json> out;
    for (const auto& g : owner_query("analytics/lines", kMarch)) {
      const std::string halves = g["halves"].is_null() ? "-" : std::to_string(g["halves"].get<int>());
      out[g["label"].get<std::string>() + " " + halves] = g;
    }
    return out;
  }
};

TEST_F(AnalyticsStatements, EstimatesCountAsSalesAndReturnedCancelledAndDraftBillsNowhere) {
  bills(R"(
    ('inv', '1', 'GST Invoice', 'c1', '2026-03-02T10:00:00', '[]', 1000, '[{"amount":600}]', 400, 'final'),
    ('est', 'EST-1', 'Estimate', NULL, '2026-03-02T11:00:00', '[]', 300, '[{"amount":300}]', 0, 'final'),
    ('quote', 'Q-1', 'quotation', NULL, '2026-03-02 12:00:00', '[]', 200, '[]', 200, NULL),
    ('plain', '2', 'sale', NULL, '2026-03-03', '[]', 50, '[]', 0, 'final'),
    ('untyped', '3', '', NULL, '2026-03-03T09:00:00', '[]', 25, '[]', 0, 'final'),
    ('ret', '4', 'returned', NULL, '2026-03-02T13:00:00', '[]', 7000, '[{"amount":7000}]', 0, 'final'),
    ('off', '5', 'GST Invoice', NULL, '2026-03-02T14:00:00', '[]', 8000, '[{"amount":8000}]', 0, 'cancelled'),
    ('drf', 'DRAFT-1', 'GST Invoice', NULL, '2026-03-02T15:00:00', '[]', 9000, '[]', 9000, 'draft'),
    ('pur', 'PUR-1', 'purchase', NULL, '2026-03-03T10:00:00', '[]', 4000, '[{"amount":4000}]', 0, 'final'),
    ('chl', 'CH-1', 'challan', NULL, '2026-03-04T10:00:00', '[]', 600, '[{"amount":600}]', 600, 'final'),
    ('feb', '6', 'GST Invoice', NULL, '2026-02-28T23:59:59', '[]', 100, '[]', 0, 'final'),
    ('apr', '7', 'GST Invoice', NULL, '2026-04-01T00:00:00', '[]', 100, '[]', 0, 'final'),
    ('typed', '8', 'GST Invoice', NULL, '05/03/2026', '[]', 100, '[]', 0, 'final')
  )");
  EXPECT_EQ(bill_rows("day"), Json::parse(R"([
    {"day": "2026-03-02", "bills": 3, "sales": 1500.0, "purchases": 0.0, "cash": 900.0, "credit": 600.0},
    {"day": "2026-03-03", "bills": 3, "sales": 75.0, "purchases": 4000.0, "cash": 0.0, "credit": 0.0},
    {"day": "2026-03-04", "bills": 1, "sales": 0.0, "purchases": 0.0, "cash": 0.0, "credit": 0.0}
  ])"));
}

TEST_F(AnalyticsStatements, CashIsTheSumOfThePaymentAmountsAsTheScreensReadThem) {
  bills(R"(
    ('a', '1', 'GST Invoice', NULL, '2026-03-02', '[]', 0, '[{"amount":100.5},{"amount":"200"},{"amount":" +.5 "}]', 0, 'final'),
    ('b', '2', 'GST Invoice', NULL, '2026-03-02', '[]', 0, '[{"amount":"5g"},{"amount":true},{"amount":null},{"mode":"Cash"},7,[{"amount":9}]]', 0, 'final'),
    ('c', '3', 'GST Invoice', NULL, '2026-03-02', '[]', 0, '{"amount":50}', 0, 'final'),
    ('d', '4', 'GST Invoice', NULL, '2026-03-02', '[]', 0, '', 0, 'final'),
    ('e', '5', 'GST Invoice', NULL, '2026-03-02', '[]', 0, 'not json', 0, 'final'),
    ('f', '6', 'GST Invoice', NULL, '2026-03-02', '[]', 0, NULL, 'x', 'final'),
    ('g', '7', 'GST Invoice', NULL, '2026-03-02', '[]', 0, '[{"amount":"1.2.3"},{"amount":"-4"},{"amount":"."}]', 0, 'final')
  )");
  const auto days = bill_rows("day");
  ASSERT_EQ(days.size(), 1u);
  EXPECT_DOUBLE_EQ(days[0]["cash"].get<double>(), 100.5 + 200 + 0.5 - 4);
  EXPECT_DOUBLE_EQ(days[0]["credit"].get<double>(), 0);
}

TEST_F(AnalyticsStatements, OldMetalCountsByDayExceptWhatWasReturned) {
  app->db.with([](db::Connection& c) {
    c.exec(R"(INSERT INTO urd_purchases (id, urd_number, date, metal, purity, gross_weight, net_weight, rate_per_gram,
                                         amount, status) VALUES
      ('u1', 'URD-1', '2026-03-02T10:00:00', 'Gold', '22K', 2, 2, 7000, 14000.4, 'received'),
      ('u2', 'URD-2', '2026-03-02T11:00:00', 'Gold', '22K', 1, 1, 7000, 7000, 'melted'),
      ('u3', 'URD-3', '2026-03-02T12:00:00', 'Gold', '22K', 1, 1, 7000, 7000, 'returned'),
      ('u4', 'URD-4', '2026-04-02T12:00:00', 'Gold', '22K', 1, 1, 7000, 7000, 'received'))");
  });
  EXPECT_EQ(owner_query("analytics/urd_days", kMarch),
            Json::parse(R"([{"day": "2026-03-02", "purchases": 2, "amount": 21000.4}])"));
}

TEST_F(AnalyticsStatements, LinesAreGroupedByLabelAndHalfGramsWithTheFirstNonZeroWeight) {
  // 4.74 g rounds to 4.5 g (9 halves), 4.76 and 5.2 g to 5.0 g; the net weight goes before the gross.
  sale("b1", "2026-03-02T10:00:00",
       R"([{"name":"Chain","category":"Gold","purity":"22K","grossWeight":4.74,"totalValue":30000},
           {"name":"Chain","category":"Gold","purity":"22K","netWeight":0,"grossWeight":4.76,"totalValue":"31000.5"}])");
  sale("b2", "2026-03-03T10:00:00",
       R"([{"name":"Chain","category":"Gold","purity":"22K","netWeight":5.2,"grossWeight":9,"totalValue":32000},
           {"name":"Chain","category":"Gold","purity":"22K","weight":"0.2","totalValue":100},
           {"name":"Chain","category":"Gold","purity":"22K","netWeight":-1,"grossWeight":3,"totalValue":5},
           {"name":"Chain","category":"Gold","purity":"22K","grossWeight":"5kg","weight":true,"totalValue":"abc"}])");
  const auto groups = line_groups();
  const std::string chain = R"([null,"Gold","22K","Chain"])";
  ASSERT_EQ(groups.size(), 4u);
  EXPECT_EQ(groups.at(chain + " 9")["lines"], 1);
  EXPECT_EQ(groups.at(chain + " 10")["lines"], 2);
  EXPECT_DOUBLE_EQ(groups.at(chain + " 10")["value"].get<double>(), 63000.5);
  EXPECT_EQ(groups.at(chain + " 0")["lines"], 1);  // 0.2 g is a weight, and rounds to nothing
  EXPECT_EQ(groups.at(chain + " -")["lines"], 2);  // a negative first weight, and none readable
  EXPECT_DOUBLE_EQ(groups.at(chain + " -")["value"].get<double>(), 5);
}

TEST_F(AnalyticsStatements, EveryLineOfALongBillCountsAndAnEntryThatIsNotAnObjectIsAnEmptyLine) {
  std::string eight = "[";
  for (int i = 0; i < 8; ++i) eight += std::string(i ? "," : "") + R"({"name":"Ring","grossWeight":2,"totalValue":10})";
  sale("long", "2026-03-02T10:00:00", eight + "]");
  sale("odd", "2026-03-02T11:00:00", R"([null, 5, "Ring", [1], {}, {"name":"Ring","grossWeight":2,"totalValue":1}])");
  sale("broken", "2026-03-02T12:00:00", R"([{"name":"Ring")");
  sale("object", "2026-03-02T13:00:00", R"({"name":"Ring","grossWeight":2,"totalValue":10})");
  sale("empty", "2026-03-02T14:00:00", "");
  const auto groups = line_groups();
  const std::string ring = R"([null,null,null,"Ring"])";
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups.at(ring + " 4")["lines"], 9);
  EXPECT_DOUBLE_EQ(groups.at(ring + " 4")["value"].get<double>(), 81);
  EXPECT_EQ(groups.at("[null,null,null,null] -")["lines"], 5);
  EXPECT_DOUBLE_EQ(groups.at("[null,null,null,null] -")["value"].get<double>(), 0);
}

TEST_F(AnalyticsStatements, FirstAndLastSeenFollowTheDaysThenTheBillsThenTheLines) {
  // Stored out of day order: the March 5 bill first.
  sale("later", "2026-03-05T09:00:00", R"([{"name":"A","grossWeight":2},{"name":"B","grossWeight":2}])");
  sale("earlier", "2026-03-02T18:00:00", R"([{"name":"B","grossWeight":2}])");
  sale("same_day", "2026-03-02T08:00:00", R"([{"name":"A","grossWeight":2}])");
  const auto g = line_groups();
  const auto a = g.at(R"([null,null,null,"A"] 4)");
  const auto b = g.at(R"([null,null,null,"B"] 4)");
  // B's first line (March 2, stored second) came before A's (March 2, stored third).
  EXPECT_LT(b["first_seen"].get<std::string>(), a["first_seen"].get<std::string>());
  // Both last sold on the March 5 bill, A on its first line.
  EXPECT_LT(a["last_seen"].get<std::string>(), b["last_seen"].get<std::string>());
  EXPECT_EQ(a["first_seen"].get<std::string>().size(), 19u);
}

TEST_F(AnalyticsStatements, TheLargestBillsAndTheBestCustomersComeInOrderWithTheirNames) {
  app->db.with([](db::Connection& c) {
    c.exec("INSERT INTO customers (id, name, phone) VALUES ('c1', 'Asha', '9000000001'), ('c2', 'Ravi', "
           "'9000000002')");
  });
  std::string values;
  for (int i = 0; i < 12; ++i) {
    values += (i ? "," : "") + fmt::format("('s{0}', '{0}', 'GST Invoice', {1}, '2026-03-{2:02}T10:00:00', '[]', {3}, "
                                           "'[]', 0, 'final')",
                                           i, i % 3 == 0 ? "'c1'" : i % 3 == 1 ? "'c2'" : i == 2 ? "'gone'" : "NULL",
                                           20 - i, 100 * (i + 1));
  }
  bills(values + R"(, ('tie', 'T', 'Estimate', 'c2', '2026-03-01T10:00:00', '[]', 1200, '[]', 0, 'final'),
                    ('big_off', 'X', 'GST Invoice', 'c1', '2026-03-10T10:00:00', '[]', 99999, '[]', 0, 'cancelled'))");
  std::vector<std::string> order;
  for (const auto& s : bill_rows("sale")) {
    order.push_back(s["id"].get<std::string>() + ":" + (s["name"].is_null() ? "-" : s["name"].get<std::string>()));
  }
  // s11 and the estimate both 1200: the estimate's day is earlier.
  EXPECT_EQ(order, (std::vector<std::string>{"tie:Ravi", "s11:-", "s10:Ravi", "s9:Asha", "s8:-", "s7:Ravi", "s6:Asha",
                                             "s5:-", "s4:Ravi", "s3:Asha"}));
  EXPECT_EQ(bill_rows("sale")[0], Json::parse(R"({"place": 1, "id": "tie", "bill_number": "T",
                                                   "date": "2026-03-01T10:00:00", "total": 1200.0, "name": "Ravi"})"));
  // c1: s0, s3, s6, s9 = 100 + 400 + 700 + 1000; c2: s1, s4, s7, s10 and the estimate = 200 + 500 + 800 + 1100 + 1200.
  EXPECT_EQ(bill_rows("customer"), Json::parse(R"([
    {"place": 1, "id": "c2", "total": 3800.0, "name": "Ravi"},
    {"place": 2, "id": "c1", "total": 2200.0, "name": "Asha"},
    {"place": 3, "id": "gone", "total": 300.0, "name": null}
  ])"));
}

TEST_F(AnalyticsStatements, OfCustomersWithEqualSalesTheOneWhoseFirstBillCameFirstLeads) {
  app->db.with([](db::Connection& c) { c.exec("INSERT INTO customers (id, name, phone) VALUES ('c1', 'Asha', '1'), ('c2', 'Ravi', '2')"); });
  // Ravi's first bill is stored later but dated earlier.
  bills(R"(('a1', '1', 'GST Invoice', 'c1', '2026-03-05T10:00:00', '[]', 500, '[]', 0, 'final'),
           ('r1', '2', 'GST Invoice', 'c2', '2026-03-04T10:00:00', '[]', 300, '[]', 0, 'final'),
           ('r2', '3', 'GST Invoice', 'c2', '2026-03-06T10:00:00', '[]', 200, '[]', 0, 'final'))");
  const auto customers = bill_rows("customer");
  ASSERT_EQ(customers.size(), 2u);
  EXPECT_EQ(customers[0]["id"], "c2");
  EXPECT_EQ(customers[1]["id"], "c1");
}

}  // namespace
