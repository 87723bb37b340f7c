/*
 * Runs secure_import_items against a test database and compares both the answer and the rows left
 * behind. A call takes a token and an array of loosely typed rows; each row is either stored or
 * listed under "failed" with its index and a reason, so one bad row does not cost the others. A
 * missing permission or an oversized batch refuses the whole call instead. The tests build rows
 * with item(), send them with import() and then read the items and audit_log tables.
 */
#include <gtest/gtest.h>

#include <ctime>

#include "bills_support.hpp"

using namespace orv;
using ipc::Json;

namespace {

// "GOL26-" for this year's Gold series.
std::string series(const std::string& prefix) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // Adding 100 before cutting the first digit keeps a leading zero: 2026 gives 26, then "126",
  // then "26", while 2005 gives 5, then "105", then "05".
  return prefix + std::to_string((local.tm_year + 1900) % 100 + 100).substr(1) + "-";
}

class ItemsImport : public test::BillTest {
 protected:
  void SetUp() override {
    BillTest::SetUp();
    // This role may create inventory and nothing else, so the permission test can show that this
    // one right is enough.
    exec("INSERT INTO roles (id, name, permissions) VALUES ('adder', 'Adder', '{\"inventory\": {\"create\": true}}')");
  }

  ipc::Result import(const Json& items, const std::string& token = "") {
    // An empty token stands for the admin, so tests that are not about permissions can leave it
    // out.
    return call("secure_import_items", {{"token", token.empty() ? admin : token}, {"items", items}});
  }

  static Json item(Json fields) {
    // A complete, valid row with a net weight of 10.5 - 0.5 = 10. SKU, barcode and HUID are blank,
    // so copies of it do not clash with each other.
    Json base = {{"sku", ""},          {"barcode", ""},          {"name", "Gold Ring"}, {"category", "Gold"},
                 {"subcategory", "Ring"}, {"metal_type", "Gold"}, {"purity", "22K"},     {"gross_weight", 10.5},
                 {"stone_weight", 0.5}, {"fine_weight", 9.16},   {"making_charge_type", "per_gram"},
                 {"making_charge_value", 450}, {"hsn_code", "7113"}, {"huid", ""}, {"purchase_price", 0}, {"mrp", 0}};
    // item({}) passes a null Json, not an empty object, and update() throws on null; the test for
    // an object lets the base row through unchanged.
    if (fields.is_object()) base.update(fields);
    return base;
  }
};

TEST_F(ItemsImport, StoresEachRowWithTheShopsDefaultsAndTheCategorysSkuSeries) {
  // The highest number already in this year's Gold series is 42, so the two Gold rows without a
  // SKU must get 0043 and 0044. Silver has no piece yet and starts at 0001.
  add_item("old", series("GOL") + "0042");
  const Json rows = Json::array({
      item({{"sku", "SKU-1001"}, {"barcode", "890123456789"}, {"huid", " ab12c3 "}, {"mrp", "85000"}}),
      item({{"name", "Silver Payal"}, {"category", "Silver"}, {"metal_type", "Silver"}, {"purity", "925"}}),
      item({{"name", "Gold Chain"}, {"gross_weight", "12.250"}, {"stone_weight", ""}}),
      // Only the columns the shop filled in: the rest take the defaults.
      Json{{"gross_weight", 4}, {"stone_weight", 6}},
  });
  const auto r = import(rows);
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(r.value(), Json::parse(R"({"saved": 4, "failed": []})"));

  const auto stored = query(
      "SELECT sku, barcode, name, category, subcategory, metal_type, purity, gross_weight, stone_weight, net_weight, "
      "fine_weight, making_charge_type, making_charge_value, hsn_code, huid, mrp, status, photo_path FROM items "
      "WHERE id != 'old' ORDER BY rowid");
  ASSERT_EQ(stored.size(), 4u);
  const std::string gol = series("GOL"), sil = series("SIL");
  struct Want {
    std::string sku, name, category, purity, subcategory;
    double gross, net;
    Json huid, barcode;
  } want[] = {
      {"SKU-1001", "Gold Ring", "Gold", "22K", "Ring", 10.5, 10, "AB12C3", "890123456789"},
      {sil + "0001", "Silver Payal", "Silver", "925", "Ring", 10.5, 10, nullptr, nullptr},
      {gol + "0043", "Gold Chain", "Gold", "22K", "Ring", 12.25, 12.25, nullptr, nullptr},
      {gol + "0044", "Imported Item", "Gold", "22K", "Misc", 4, 0, nullptr, nullptr},
  };
  for (std::size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const auto& s = stored[i];
    EXPECT_EQ(s["sku"], want[i].sku);
    EXPECT_EQ(s["name"], want[i].name);
    EXPECT_EQ(s["category"], want[i].category);
    EXPECT_EQ(s["purity"], want[i].purity);
    EXPECT_EQ(s["subcategory"], want[i].subcategory);
    EXPECT_DOUBLE_EQ(s["gross_weight"].get<double>(), want[i].gross);
    EXPECT_DOUBLE_EQ(s["net_weight"].get<double>(), want[i].net);
    EXPECT_EQ(s["huid"], want[i].huid);
    EXPECT_EQ(s["barcode"], want[i].barcode);
    EXPECT_EQ(s["status"], "in_stock");
    EXPECT_EQ(s["photo_path"], nullptr);
    EXPECT_EQ(s["hsn_code"], "7113");
  }
  // The price came in as the text "85000" and is read back as a number.
  EXPECT_DOUBLE_EQ(stored[0]["mrp"].get<double>(), 85000);
  EXPECT_EQ(stored[3]["making_charge_type"], "per_gram");

  // Ids are "itm_" and milliseconds, each its own; one audit row for the batch, by the caller.
  EXPECT_EQ(count("SELECT COUNT(DISTINCT id) FROM items WHERE id GLOB 'itm_[0-9]*'"), 4);
  const auto audit = query("SELECT user_id, module, action, record_ref, after_state FROM audit_log");
  ASSERT_EQ(audit.size(), 1u);
  EXPECT_EQ(audit[0]["user_id"], "usr_admin");
  EXPECT_EQ(audit[0]["module"], "inventory");
  EXPECT_EQ(audit[0]["action"], "import");
  // after_state holds JSON as text, so it is parsed before its SKUs are compared. They stand in
  // row order, the given one along with the generated ones.
  EXPECT_EQ(Json::parse(audit[0]["after_state"].get<std::string>())["skus"],
            Json::array({"SKU-1001", sil + "0001", gol + "0043", gol + "0044"}));
}

TEST_F(ItemsImport, RefusedRowsAreListedAndTheOthersSaved) {
  add_item("held", "GOL26-0001", "in_stock", "Temple Necklace");
  exec("UPDATE items SET barcode = '555000111222' WHERE id = 'held'");
  // The clashes with the held piece are not exact copies: the SKU differs in letter case, one
  // barcode has spaces around it, and another barcode equals the held piece's SKU, since a scanned
  // tag could mean either.
  struct Case {
    Json row;
    std::string reason;
  } cases[] = {
      {item({{"huid", "AB12"}}), "A HUID is six letters and digits, for example AB1234."},
      {item({{"huid", "AB-123"}}), "A HUID is six letters and digits, for example AB1234."},
      {item({{"gross_weight", "12,5"}}), "Gross weight is not a number."},
      {item({{"stone_weight", "abc"}}), "Stone weight is not a number."},
      {item({{"fine_weight", -1}}), "Fine weight cannot be negative."},
      {item({{"mrp", "-500"}}), "MRP cannot be negative."},
      {item({{"purchase_price", true}}), "Purchase price is not a number."},
      {item({{"making_charge_value", "1e3"}}), "Making charge is not a number."},
      {item({{"sku", "gol26-0001"}}), "SKU gol26-0001 is already used by Temple Necklace."},
      {item({{"barcode", " 555000111222 "}}), "Barcode 555000111222 is already used by Temple Necklace."},
      {item({{"barcode", "GOL26-0001"}}), "Barcode GOL26-0001 is already used by Temple Necklace."},
      {item({{"name", std::string(201, 'x')}}), "name is longer than 200 characters."},
      {Json("not an item"), "The row holds no item."},
  };
  // Each refused row sits between two good ones.
  Json rows = Json::array();
  // Case i lands at index 2i + 1, after a good row at 2i. The good rows are therefore named "Good
  // 0", "Good 2" and so on.
  for (const auto& c : cases) {
    rows.push_back(item({{"name", "Good " + std::to_string(rows.size())}}));
    rows.push_back(c.row);
  }
  rows.push_back(item({{"name", "Last good"}, {"sku", "OWN-1"}, {"barcode", "OWN1"}}));
  // A later row of the same file may not take a tag an earlier row was just given.
  rows.push_back(item({{"name", "Copy"}, {"sku", "OWN-1"}}));
  rows.push_back(item({{"name", "Copy tag"}, {"barcode", "own1"}}));

  const auto r = import(rows);
  ASSERT_TRUE(r.ok()) << r.error();
  const std::size_t n = std::size(cases);
  // With 13 cases the good rows are 13 plus "Last good", so 14 are saved. The refused ones are the
  // 13 cases plus the two copies at indexes 27 and 28.
  EXPECT_EQ(r.value()["saved"], n + 1);
  const Json& failed = r.value()["failed"];
  ASSERT_EQ(failed.size(), n + 2);
  for (std::size_t i = 0; i < n; ++i) {
    EXPECT_EQ(failed[i]["index"], 2 * i + 1);
    EXPECT_EQ(failed[i]["reason"], cases[i].reason) << i;
  }
  EXPECT_EQ(failed[n], Json::parse(R"({"index": )" + std::to_string(2 * n + 1) +
                                   R"(, "reason": "SKU OWN-1 is already used by Last good."})"));
  EXPECT_EQ(failed[n + 1]["reason"], "Barcode own1 is already used by Last good.");
  EXPECT_EQ(count("SELECT COUNT(*) FROM items WHERE name LIKE 'Good %'"), static_cast<std::int64_t>(n));
  // The saved rows plus the held piece: 14 + 1 = 15.
  EXPECT_EQ(count("SELECT COUNT(*) FROM items"), static_cast<std::int64_t>(n + 2));
}

TEST_F(ItemsImport, ARowTheTableRefusesIsReportedAndTheRestKept) {
  // The trigger stands for a refusal that comes from the table and not from the import's own
  // checks. Its message must reach the reason unchanged, and the row stored before it must survive
  // the failed insert.
  exec(
      "CREATE TRIGGER no_brass BEFORE INSERT ON items WHEN NEW.category = 'Brass' "
      "BEGIN SELECT RAISE(ABORT, 'brass is not stocked'); END");
  const auto r = import(Json::array({item({}), item({{"category", "Brass"}}), item({})}));
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(r.value(), Json::parse(R"({"saved": 2, "failed": [{"index": 1, "reason": "brass is not stocked"}]})"));
  EXPECT_EQ(count("SELECT COUNT(*) FROM items"), 2);
}

TEST_F(ItemsImport, TextsAreBoundedByCharactersNotBytes) {
  const auto letters = [](int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "\u0915";  // three bytes each
    return s;
  };
  // 200 letters take 600 bytes and pass; 201 letters take 603 and fail. A limit counted in bytes
  // would refuse both.
  const auto r = import(Json::array({item({{"name", letters(200)}}), item({{"name", letters(201)}})}));
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(r.value(), Json::parse(R"({"saved": 1, "failed": [{"index": 1, "reason": "name is longer than 200 characters."}]})"));
}

TEST_F(ItemsImport, OnlyASignedInUserWhoMayAddStockImports) {
  const std::string adder = session_with_role("adder");
  const std::string stock = session_with_role("stock");  // may edit stock, not add to it
  const std::string denied = "UNAUTHORIZED_IPC_CALL: You do not have permission to add inventory items.";
  struct Case {
    std::string token;
    std::string answer;
  } cases[] = {{"nope", "Unauthorized"}, {cashier, denied}, {stock, denied}, {adder, "(ok)"}};
  for (const auto& c : cases) {
    EXPECT_EQ(test::error_text(import(Json::array({item({})}), c.token)), c.answer) << c.token;
  }
  // Of the four calls just the adder's stored a piece, and the refused ones left no audit row
  // either.
  EXPECT_EQ(count("SELECT COUNT(*) FROM items"), 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM audit_log"), 1);
}

TEST_F(ItemsImport, ABatchHasABoundAndAnEmptyOneStoresNothing) {
  const auto empty = import(Json::array());
  ASSERT_TRUE(empty.ok()) << empty.error();
  EXPECT_EQ(empty.value(), Json::parse(R"({"saved": 0, "failed": []})"));

  Json many = Json::array();
  for (int i = 0; i < 1001; ++i) many.push_back(item({}));
  // One row over the bound refuses the whole call: the first 1000 rows are not stored. The audit
  // count below also covers the empty batch, which is answered as a success but leaves no trace.
  EXPECT_EQ(test::error_text(import(many)), "VALIDATION_ERROR: send at most 1000 items per call.");
  EXPECT_EQ(count("SELECT COUNT(*) FROM items"), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM audit_log"), 0);
}

}  // namespace
