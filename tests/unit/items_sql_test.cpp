// The sales desk's stock statements: the piece a typed HUID names.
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

}  // namespace
