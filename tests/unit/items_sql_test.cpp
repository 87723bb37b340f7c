// The sales desk's stock statements: the piece a typed HUID or a scanned tag names, and the stock search.
#include <gtest/gtest.h>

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

}  // namespace
