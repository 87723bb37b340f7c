// The sales desk's stock statements: the piece a typed HUID or a scanned tag names, and the stock search.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <tuple>

#include "db/catalogue.hpp"
#include "db_support.hpp"

using namespace orv;
using ipc::Json;

namespace {

class ItemStatements : public test::OwnerSignedIn {
 protected:
  void SetUp() override {
    OwnerSignedIn::SetUp();
    app->db.with([](db::Connection& c) {
      c.exec(R"(
        INSERT INTO items (id, sku, name, category, purity, gross_weight, huid, status, created_at) VALUES
          ('old', 'G-0', 'Old Ring', 'Gold', '22K', 4, ' ab12cd ', 'sold', '2024-01-01T10:00:00'),
          ('ring', 'G-1', 'Ring', 'Gold', '22K', 5.5, 'AB12CD', 'in_stock', '2024-01-02T10:00:00'),
          ('chain', 'G-2', 'Chain', 'Gold', '22K', 9, 'zz99 ', NULL, '2024-01-03T10:00:00'),
          ('bangle', 'G-3', 'Bangle', 'Gold', '22K', 12, 'QQ11', '', '2024-01-04T10:00:00'),
          ('lent', 'G-4', 'Pendant', 'Gold', '22K', 3, 'PP22', 'on_approval', '2024-01-05T10:00:00');
      )");
    });
  }

  std::string found(const std::string& key) {
    const Json rows = owner_query("items/huid_match", Json::array({key}));
    return rows.empty() ? std::string("none") : rows.at(0).at("id").get<std::string>();
  }
};

// Stored HUIDs are compared trimmed and in upper case; only pieces in stock (no status, an empty
// one or "in_stock") are offered, so a sold piece with the same HUID is never sold twice.
TEST_F(ItemStatements, AHuidNamesOnlyAPieceInStock) {
  const std::pair<const char*, const char*> cases[] = {
      {"AB12CD", "ring"}, {"ZZ99", "chain"}, {"QQ11", "bangle"}, {"PP22", "none"}, {"NONE", "none"},
  };
  for (const auto& [key, id] : cases) EXPECT_EQ(found(key), id) << key;
  app->db.with([](db::Connection& c) { c.exec("UPDATE items SET status = 'sold' WHERE id = 'ring'"); });
  EXPECT_EQ(found("AB12CD"), "none");
}

// A tag names a piece by its barcode first, then its SKU, then its HUID (each trimmed, in upper case as the
// desk sends it). A sold piece is still named, so the desk can say it is sold; a piece in stock with the
// same tag comes first.
TEST_F(ItemStatements, ATagNamesBarcodeThenSkuThenHuid) {
  app->db.with([](db::Connection& c) {
    c.exec(R"(
      INSERT INTO items (id, sku, barcode, name, category, purity, gross_weight, huid, status, created_at) VALUES
        ('bc', 'S-9', ' 8901 ', 'Barcoded', 'Gold', '22K', 2, 'BB01', 'in_stock', '2024-02-01T10:00:00'),
        ('clash', '8901', NULL, 'Sku Like Barcode', 'Gold', '22K', 2, NULL, 'in_stock', '2024-02-02T10:00:00'),
        ('hu', 'G-1X', 'pp22', 'Huid Clash', 'Silver', '925', 2, NULL, 'in_stock', '2024-02-03T10:00:00');
    )");
  });
  const auto tag = [&](const std::string& key) {
    const Json rows = owner_query("items/tag_lookup", Json::array({key}));
    return rows.empty() ? std::string("none")
                        : rows.at(0).at("id").get<std::string>() + ":" + rows.at(0).at("status").dump();
  };
  const std::pair<const char*, const char*> cases[] = {
      {"8901", "bc:\"in_stock\""},    // barcode before an SKU of the same text
      {"S-9", "bc:\"in_stock\""},     // SKU
      {"G-1", "ring:\"in_stock\""},   // SKU
      {"BB01", "bc:\"in_stock\""},    // HUID
      {"PP22", "hu:\"in_stock\""},    // barcode before another piece's HUID
      {"AB12CD", "ring:\"in_stock\""},  // HUID: the piece in stock before the sold one
      {"G-0", "old:\"sold\""},        // a sold piece is named with its status
      {"NOPE", "none"},
  };
  for (const auto& [key, expected] : cases) EXPECT_EQ(tag(key), expected) << key;
}

// The desk's stock search: pieces in stock only, by name, SKU, barcode, HUID or the gross weight's
// 3-decimal text, a page at a time in category and name order.
TEST_F(ItemStatements, StockSearchFindsPiecesInStockPageByPage) {
  const auto search = [&](const std::string& text, int limit, int offset) {
    const Json rows = owner_query(
        "items/stock_search", Json::array({text, text.empty() ? "%" : "%" + text + "%", std::to_string(limit),
                                           std::to_string(offset)}));
    std::string ids;
    for (const auto& r : rows) ids += (ids.empty() ? "" : ",") + r.at("id").get<std::string>();
    return ids;
  };
  const std::tuple<const char*, int, int, const char*> cases[] = {
      {"", 10, 0, "chain,ring"},  // in stock ("in_stock" or no status); sold and lent pieces are left out
      {"ring", 10, 0, "ring"},    // name, any case
      {"g-1", 10, 0, "ring"},     // SKU
      {"ab12", 10, 0, "ring"},    // HUID
      {"5.5", 10, 0, "ring"},     // gross weight 5.500
      {"5.50", 10, 0, "ring"},
      {"old", 10, 0, ""},         // sold
      {"pendant", 10, 0, ""},     // on approval
  };
  for (const auto& [text, limit, offset, expected] : cases) EXPECT_EQ(search(text, limit, offset), expected) << text;

  app->db.with([](db::Connection& c) {
    c.exec(R"(
      INSERT INTO items (id, sku, barcode, name, category, purity, gross_weight, status, created_at) VALUES
        ('s1', 'S-1', '7700', 'Anklet', 'Silver', '925', 25.2, 'in_stock', '2024-03-01T10:00:00'),
        ('g5', 'G-5', NULL, 'Anklet', 'Gold', '22K', 5.2, NULL, '2024-03-01T10:00:00'),
        ('g6', 'G-6', NULL, '50%_Off', 'Gold', '22K', 1, 'in_stock', '2024-03-01T10:00:00');
    )");
  });
  EXPECT_EQ(search("", 10, 0), "g6,g5,chain,ring,s1");
  EXPECT_EQ(search("", 2, 0), "g6,g5");
  EXPECT_EQ(search("", 2, 2), "chain,ring");
  EXPECT_EQ(search("", 2, 4), "s1");
  EXPECT_EQ(search("5.2", 10, 0), "g5,s1");  // 5.200 and 25.200
  EXPECT_EQ(search("770", 10, 0), "s1");     // barcode
  // However large a page is asked for, one answer holds at most 101 pieces.
  app->db.with([](db::Connection& c) {
    c.exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 150) INSERT INTO items (id, sku, "
           "name, category, gross_weight, status) SELECT 'bulk' || i, 'B-' || i, 'Bulk', 'Gold', 1, 'in_stock' FROM n");
  });
  EXPECT_EQ(owner_query("items/stock_search", Json::array({"", "%", "100000", "0"})).size(), 101u);
  const Json escaped = owner_query("items/stock_search", Json::array({"0%_", "%0\\%\\_%", "10", "0"}));
  ASSERT_EQ(escaped.size(), 1u);
  EXPECT_EQ(escaped.at(0).at("id"), "g6");
}

// The stock list: one tab per status (none or an empty one is in stock), newest first and by id
// within the same second, filtered by metal, subcategory (any case) and a text that may be part of
// a weight; untagged pieces (barcode missing or the SKU's letters and digits) are pooled.
class StockList : public test::OwnerSignedIn {
 protected:
  void SetUp() override {
    OwnerSignedIn::SetUp();
    app->db.with([](db::Connection& c) {
      c.exec(R"(
        INSERT INTO items (id, sku, barcode, name, category, subcategory, purity, gross_weight, net_weight, fine_weight,
                           mrp, huid, status, created_at) VALUES
          ('a', 'GOL26-0042', 'GOL260042', 'Ring', 'Gold', 'Ring', '22K', 12.345, 12.345, 11.308, 0, NULL, 'in_stock', '2024-01-01T10:00:00'),
          ('b', 'GOL26-0043', '8901', 'Chain', 'Gold', 'chain', '22K', 20, 19.5, 17.862, 90000, 'AB12CD', NULL, '2024-01-02T10:00:00'),
          ('c', 'GOL26-0044', NULL, 'Ring', 'Gold', 'Ring', '22K', 4, 4, 3.664, 0, NULL, '', '2024-01-02T10:00:00'),
          ('d', 'SIL26-0001', 'SIL260001', 'Anklet', 'Silver', '', '925', 30, 30, 27.75, 0, NULL, 'in_stock', '2024-01-03T10:00:00'),
          ('e', 'GOL26-0045', 'gol260045', 'Ring', 'Gold', 'Ring', '22K', 5, 5, 4.58, 0, NULL, 'sold', '2024-01-04T10:00:00'),
          ('f', 'UNR-1', NULL, 'Bangle', 'Gold', 'Bangle', '22K', -8, -8, -7.328, 0, NULL, 'unregistered', '2024-01-05T10:00:00');
      )");
    });
  }

  std::string ids(const std::string& tab, const std::string& metal, const std::string& sub, const std::string& text,
                  bool tagged_only = false) {
    const Json rows = owner_query("items/list_page", Json::array({tab, metal, sub, text, "%" + text + "%",
                                                                  tagged_only ? "1" : "0", "100", "0"}));
    std::string out;
    for (const auto& r : rows) out += (out.empty() ? "" : ",") + r.at("id").get<std::string>();
    return out;
  }
};

TEST_F(StockList, TabsFiltersAndSearchByWeightText) {
  const std::tuple<const char*, const char*, const char*, const char*, const char*> cases[] = {
      {"in_stock", "", "", "", "d,c,b,a"},  // 'c' and 'b' share a second: the larger id first
      {"sold", "", "", "", "e"},
      {"unregistered", "", "", "", "f"},
      {"in_stock", "Silver", "", "", "d"},
      {"in_stock", "", "CHAIN", "", "b"},     // subcategory in any case
      {"in_stock", "", "", "12.3", "a"},      // 12.345 contains 12.3
      {"in_stock", "", "", "19.500", "b"},    // net weight with 3 decimals
      {"in_stock", "", "", "17.86", "b"},     // fine weight
      {"in_stock", "", "", "ab12", "b"},      // HUID
      {"in_stock", "", "", "8901", "b"},      // barcode
      {"in_stock", "", "", "gol26-0044", "c"},  // SKU
      {"unregistered", "", "", "8.000", "f"},   // a negative weight's digits
      {"in_stock", "Gold", "ring", "4.0", "c"},
  };
  for (const auto& [tab, metal, sub, text, expected] : cases) {
    EXPECT_EQ(ids(tab, metal, sub, text), expected) << tab << "/" << metal << "/" << sub << "/" << text;
  }
  const Json count = owner_query("items/list_count", Json::array({"in_stock", "Gold", "", "", "%%", "0"}));
  EXPECT_EQ(count.at(0).at("n"), 3);
  const Json tabs = owner_query("items/tab_counts", Json::array());
  std::map<std::string, int> by_tab;
  for (const auto& t : tabs) by_tab[t.at("tab").get<std::string>()] = t.at("n").get<int>();
  EXPECT_EQ(by_tab, (std::map<std::string, int>{{"in_stock", 4}, {"sold", 1}, {"unregistered", 1}}));
}

TEST_F(StockList, PoolsPiecesWithoutATagOfTheirOwn) {
  // 'b' carries its own tag; 'a' (barcode = SKU without the dash), 'c' (no barcode) and 'd' are pooled.
  EXPECT_EQ(ids("in_stock", "", "", "", true), "b");
  const Json pools = owner_query("items/pool_rows", Json::array({"in_stock", "", "", "", "%%"}));
  ASSERT_EQ(pools.size(), 2u);
  EXPECT_EQ(pools.at(0).at("category"), "Gold");
  EXPECT_EQ(pools.at(0).at("subcategory"), "Ring");
  EXPECT_EQ(pools.at(0).at("pieces"), 2);
  EXPECT_DOUBLE_EQ(pools.at(0).at("gross_weight").get<double>(), 16.345);
  EXPECT_EQ(pools.at(1).at("subcategory"), "General");
  // A lower-case barcode is not the SKU's capitals: that sold piece has a tag of its own.
  EXPECT_EQ(ids("sold", "", "", "", true), "e");
}

// The weight search: a text is found in the 3-decimal form of any weight, or in the stored form of
// the gross or net weight.
TEST(WeightSearch, FindsTheTextInAWeightAsShownOrAsStored) {
  test::TempDir dir;
  auto c = db::Connection::open(dir.path() / "w.db");
  const std::tuple<const char*, const char*, int> cases[] = {
      {"'12.3', 12.345, 0, 0", "3 decimals", 1},
      {"'12.300', 12.3, 0, 0", "3 decimals padded", 1},
      {"'12.3456', 12.3456, 0, 0", "stored with more decimals", 1},
      {"'12.0', 12.0, 0, 0", "stored", 1},
      {"'7.32', 0, 0, 7.3281", "fine weight, 3 decimals", 1},
      {"'7.3281', 0, 0, 7.3281", "fine weight as stored is not searched", 0},
      {"'8.250', -8.25, NULL, NULL", "a negative weight's digits", 1},
      {"'9.9', NULL, NULL, NULL", "no weights", 0},
      {"'5.5', 4, 5.51, 0", "net weight", 1},
  };
  for (const auto& [args, what, expected] : cases) {
    EXPECT_EQ(test::scalar(c, std::string("SELECT weight_contains(") + args + ")").get<int>(), expected) << what;
  }
}

// Editing a piece never changes its status, except that an unregistered piece can be taken into stock.
TEST_F(StockList, AnEditOnlyTakesAnUnregisteredPieceIntoStock) {
  const auto edit = [&](const std::string& id, const std::string& status) {
    auto r = call("db_execute", {{"token", "tok"},
                                 {"query", test::catalogue_statement("items/update")},
                                 {"paramsList", Json::array({"S-" + id, "B" + id, "Piece", "Gold", "Ring", "Gold", "22K",
                                                             "8", "0", "8", "7.328", "per_gram", "0", "7113",
                                                             "__SQL_NULL__", "0", "0", status, "__SQL_NULL__",
                                                             "__SQL_NULL__", id})}});
    EXPECT_TRUE(r.ok()) << r.error();
    std::string now;
    app->db.with([&](db::Connection& c) { now = test::scalar(c, "SELECT status FROM items WHERE id = ?1", {id}).get<std::string>(); });
    return now;
  };
  EXPECT_EQ(edit("f", "in_stock"), "in_stock");
  EXPECT_EQ(edit("e", "in_stock"), "sold");
  EXPECT_EQ(edit("a", "sold"), "in_stock");
}

}  // namespace
