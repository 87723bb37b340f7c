#include <gtest/gtest.h>

#include "bills_support.hpp"

using namespace orv;
using ipc::Json;

namespace {

class BillChallan : public test::BillTest {
 protected:
  static Json challan(const std::string& id, const std::string& number, Json items) {
    return {{"id", id},
            {"challanNumber", number},
            {"date", "2026-03-05"},
            {"destinationName", "Branch"},
            {"destinationGstin", "27ABCDE1234F1Z5"},
            {"items", std::move(items)},
            {"totalWeight", 12.5},
            {"totalValue", 90000}};
  }

  ipc::Result issue(const Json& dc, const std::string& token = "") {
    return call("secure_save_delivery_challan", {{"token", token.empty() ? admin : token}, {"dcData", dc}});
  }
};

TEST_F(BillChallan, AChallanMarksExactlyItsLinkedPiecesTransferred) {
  for (const char* id : {"i1", "i2", "i3"}) add_item(id, std::string("SKU-") + id);
  const Json items = Json::array({{{"id", "i1"}, {"sku", "SKU-i1"}},
                                  {{"id", "i2"}},
                                  {{"sku", "SKU-i3"}, {"name", "no id"}},
                                  {{"id", ""}},
                                  {{"id", 3}}});
  const auto r = issue(challan("dc1", "DC-1", items));
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(r.value(), "Delivery Challan securely saved and stock updated");
  EXPECT_EQ(query("SELECT id, status FROM items ORDER BY id"),
            Json::parse(R"([{"id":"i1","status":"transferred"},{"id":"i2","status":"transferred"},
                            {"id":"i3","status":"in_stock"}])"));
  EXPECT_EQ(count("SELECT COUNT(*) FROM stock_movements"), 0);
  const auto row = query(
      "SELECT challan_number, transport_mode, items, total_weight, total_value, status, created_by "
      "FROM delivery_challans");
  ASSERT_EQ(row.size(), 1u);
  EXPECT_EQ(Json::parse(row[0]["items"].get<std::string>()), items);
  EXPECT_EQ(row[0]["transport_mode"], "Road");
  EXPECT_EQ(row[0]["total_weight"], 12.5);
  EXPECT_EQ(row[0]["status"], "issued");
  EXPECT_EQ(row[0]["created_by"], "usr_admin");
  EXPECT_EQ(query("SELECT module, action, record_ref, before_state, after_state FROM audit_log"),
            Json::parse(R"([{"module":"inventory","action":"create","record_ref":"dc1","before_state":"{}",
                             "after_state":"Delivery Challan Issued"}])"));

  // An empty transport mode stays empty.
  Json blank_mode = challan("dc2", "DC-2", Json::array({{{"name", "loose stones"}}}));
  blank_mode["transportMode"] = "";
  ASSERT_TRUE(issue(blank_mode).ok());
  EXPECT_EQ(value("SELECT transport_mode FROM delivery_challans WHERE id = 'dc2'"), "");

  // The purpose and notes are kept for every later copy of the challan; a challan without them keeps empty text.
  Json noted = challan("dc3", "DC-3", Json::array({{{"name", "loose stones"}}}));
  noted["purpose"] = "Branch transfer";
  noted["notes"] = "Sealed box 4";
  ASSERT_TRUE(issue(noted).ok());
  EXPECT_EQ(query("SELECT id, purpose, notes FROM delivery_challans WHERE id IN ('dc1', 'dc3') ORDER BY id"),
            Json::parse(R"([{"id":"dc1","purpose":"","notes":""},
                            {"id":"dc3","purpose":"Branch transfer","notes":"Sealed box 4"}])"));
}

TEST_F(BillChallan, RefusedChallansChangeNothing) {
  add_item("i1", "SKU-1");
  add_item("i2", "SKU-2");
  ASSERT_TRUE(issue(challan("dc1", "DC-1", Json::array({{{"id", "i1"}}}))).ok());
  const auto before = snapshot();
  struct Case {
    Json dc;
    const char* error;
  } cases[] = {
      {challan("dc2", "DC-1", Json::array({{{"id", "i2"}}})),
       "DC Insert Error: UNIQUE constraint failed: delivery_challans.challan_number"},
      {challan("dc3", "DC-3", Json::object({{"id", "i2"}})), "VALIDATION_ERROR: the challan needs a list of items."},
      {challan("dc4", "DC-4", R"([{"id": "i2"}])"), "VALIDATION_ERROR: the challan needs a list of items."},
      {challan("dc5", "DC-5", nullptr), "VALIDATION_ERROR: the challan needs a list of items."},
      {{{"id", "dc6"}, {"challanNumber", "DC-6"}}, "VALIDATION_ERROR: the challan needs a list of items."},
      {challan("dc7", "DC-7", Json::array()), "VALIDATION_ERROR: the challan needs a list of items."},
  };
  for (const auto& c : cases) EXPECT_EQ(test::error_text(issue(c.dc)), c.error) << c.dc;
  EXPECT_EQ(snapshot(), before);
}

// Only pieces on the shelf leave on a challan: one that is sold, already sent out, or was never
// entered refuses the whole challan, and no piece on it changes.
TEST_F(BillChallan, APieceNotInStockRefusesTheWholeChallan) {
  add_item("i_shelf", "GOL-SHELF");
  add_item("i_shelf2", "GOL-SHELF2");
  add_item("i_sold", "GOL-SOLD", "sold");
  add_item("i_gone", "GOL-GONE", "transferred");
  add_item("i_melt", "GOL-MELT", "melted");
  struct Case {
    const char* what;
    Json lines;
    const char* error;
  } cases[] = {
      {"a sold piece after two on the shelf",
       Json::array({{{"id", "i_shelf"}}, {{"id", "i_shelf2"}}, {{"id", "i_sold"}}}),
       "VALIDATION_ERROR: GOL-SOLD is not in stock."},
      {"a piece already sent out", Json::array({{{"id", "i_gone"}}, {{"id", "i_shelf"}}}),
       "VALIDATION_ERROR: GOL-GONE is not in stock."},
      {"a melted piece", Json::array({{{"id", "i_shelf"}}, {{"id", "i_melt"}}}),
       "VALIDATION_ERROR: GOL-MELT is not in stock."},
      {"a piece never entered", Json::array({{{"id", "i_shelf"}}, {{"id", "no-such-piece"}}}),
       "VALIDATION_ERROR: no-such-piece is not in stock."},
      {"the same piece twice", Json::array({{{"id", "i_shelf"}}, {{"id", "i_shelf"}}}),
       "VALIDATION_ERROR: GOL-SHELF is not in stock."},
  };
  int n = 0;
  for (const auto& c : cases) {
    const auto before = snapshot();
    const std::string number = "DC-" + std::to_string(++n);
    EXPECT_EQ(test::error_text(issue(challan("dc" + std::to_string(n), number, c.lines))), c.error) << c.what;
    EXPECT_EQ(snapshot(), before) << c.what;
  }
  EXPECT_EQ(item_status("i_shelf"), "in_stock");
  EXPECT_EQ(item_status("i_sold"), "sold");
  EXPECT_EQ(count("SELECT COUNT(*) FROM audit_log"), 0);

  // A piece whose status was never filled in counts as on the shelf.
  exec("INSERT INTO items (id, sku, name, category, status) VALUES ('i_null', 'GOL-NULL', 'Ring', 'Gold', NULL), "
       "('i_blank', 'GOL-BLANK', 'Ring', 'Gold', '')");
  ASSERT_TRUE(issue(challan("dc_ok", "DC-OK", Json::array({{{"id", "i_null"}}, {{"id", "i_blank"}}}))).ok());
  EXPECT_EQ(item_status("i_null"), "transferred");
  EXPECT_EQ(item_status("i_blank"), "transferred");
}

// The challan, its pieces and its audit row are kept or lost together.
TEST_F(BillChallan, AChallanWhoseAuditRowFailsIsNotSaved) {
  add_item("i1", "SKU-1");
  each_failure_changes_nothing({"BEFORE INSERT ON audit_log BEGIN SELECT RAISE(ABORT, 'audit full'); END"},
                               "audit full", [&] { return issue(challan("dc1", "DC-1", Json::array({{{"id", "i1"}}}))); });
  EXPECT_EQ(item_status("i1"), "in_stock");
}

// Both commands once trusted a user id sent by the caller; the session decides now.
TEST_F(BillChallan, DuplicateAndChallanActOnlyAsTheSessionsUser) {
  const std::string stock = session_with_role("stock");
  const std::string creator = session_with_role("creator");
  exec("INSERT INTO bills (id, bill_number, bill_type, date, items) VALUES ('b1', '101', 'GST Invoice', 'd', '[]')");
  const char* bad_session = "UNAUTHORIZED_IPC_CALL: Invalid or expired session token.";
  const char* no_challan = "UNAUTHORIZED_IPC_CALL: You do not have permission to generate Delivery Challans.";
  const char* no_duplicate = "UNAUTHORIZED_IPC_CALL: You do not have permission to duplicate bills.";
  struct Case {
    Json token, user_id;
    const char* challan;
    const char* duplicate;
    const char* recorded;
  } cases[] = {
      {nullptr, "usr_admin", bad_session, bad_session, nullptr},
      {"not-a-session", "usr_admin", bad_session, bad_session, nullptr},
      {cashier, nullptr, no_challan, no_duplicate, nullptr},
      {cashier, "usr_admin", no_challan, no_duplicate, nullptr},
      {admin, "usr_cash", no_challan, no_duplicate, nullptr},
      {stock, "usr_stock", "(ok)", no_duplicate, "usr_stock"},
      {creator, nullptr, no_challan, "(ok)", "usr_creator"},
      {admin, "usr_admin", "(ok)", "(ok)", "usr_admin"},
  };
  int n = 0;
  for (const auto& c : cases) {
    const std::string id = "dc" + std::to_string(++n);
    Json args = {{"dcData", challan(id, "DC-" + std::to_string(n), Json::array({{{"name", "loose stones"}}}))}};
    Json dup = {{"originalBillId", "b1"}};
    for (Json* a : {&args, &dup}) {
      if (!c.token.is_null()) (*a)["token"] = c.token;
      if (!c.user_id.is_null()) (*a)["userId"] = c.user_id;
    }
    const auto audits = count("SELECT COUNT(*) FROM audit_log");
    const auto made = call("secure_save_delivery_challan", args);
    EXPECT_EQ(test::error_text(made), c.challan) << n;
    if (made.ok()) {
      EXPECT_EQ(value("SELECT created_by FROM delivery_challans WHERE id = ?", {id}), c.recorded);
    }
    const auto duplicated = call("secure_duplicate_bill", dup);
    EXPECT_EQ(test::error_text(duplicated), c.duplicate) << n;
    if (duplicated.ok()) {
      EXPECT_EQ(value("SELECT user_id FROM audit_log ORDER BY rowid DESC LIMIT 1"), c.recorded);
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM audit_log"), audits + made.ok() + duplicated.ok()) << n;
  }
}

TEST_F(BillChallan, DuplicatingIsRefusedWhileAPieceOfTheBillIsSold) {
  add_item("i1", "GOL26-0001", "sold");
  add_item("i2", "GOL26-0002", "in_stock");
  struct Case {
    const char* items;
    const char* answer;
  } cases[] = {
      {R"([{"sku": "GOL26-0002"}, {"sku": "GOL26-0001"}])",
       "VALIDATION_ERROR: Item SKU GOL26-0001 is already marked as 'sold'. Cannot duplicate this bill directly."},
      {R"([{"sku": "GOL26-0002"}, {"sku": "NO-SUCH"}, {"sku": ""}, {"sku": 7}, {"name": "no sku"}])",
       "Validation passed. Ready to duplicate."},
      {R"({"sku": "GOL26-0001"})", "Validation passed. Ready to duplicate."},
      {"not json", "Validation passed. Ready to duplicate."},
  };
  int n = 0;
  for (const auto& c : cases) {
    const std::string id = "b" + std::to_string(++n);
    exec("INSERT INTO bills (id, bill_number, bill_type, date, items) VALUES (?1, ?1, 'GST Invoice', 'd', ?2)",
         {id, std::string(c.items)});
    const auto before = count("SELECT COUNT(*) FROM audit_log");
    const auto r = call("secure_duplicate_bill", {{"token", admin}, {"originalBillId", id}});
    EXPECT_EQ(r.ok() ? r.value().get<std::string>() : r.error(), c.answer) << c.items;
    EXPECT_EQ(count("SELECT COUNT(*) FROM audit_log"), before + (r.ok() ? 1 : 0));
  }
  EXPECT_EQ(test::error_text(call("secure_duplicate_bill", {{"token", admin}, {"originalBillId", "nope"}})),
            "Original bill not found");
  EXPECT_EQ(query("SELECT user_id, module, action, record_ref, before_state, after_state FROM audit_log "
                  "ORDER BY rowid DESC LIMIT 1"),
            Json::parse(R"([{"user_id":"usr_admin","module":"billing","action":"create","record_ref":"b4",
                             "before_state":"{}","after_state":"Duplicate action initiated"}])"));
  EXPECT_EQ(count("SELECT COUNT(*) FROM bills"), 4);
}

}  // namespace
