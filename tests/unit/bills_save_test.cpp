/*
 * Checks what saving a bill does beyond the bill row itself: loyalty points and tier, old-metal
 * purchases, stock, free numbers, edit history and the audit log. A request is built with bill(),
 * sent with save(), and the tables are read back. One command serves both new bills and changes,
 * and isUpdate in the request chooses between them. A save either takes full effect or none, so
 * the tests that make it fail compare a snapshot from before with one from after.
 */
#include <gtest/gtest.h>

#include "bills_support.hpp"

using namespace orv;
using ipc::Json;

namespace {

class BillSave : public test::BillTest {
 protected:
  // Makes one entry per weight, with the same rate and deduction, so amounts are easy to work out
  // by hand. Callers turn the list into text because the request carries it as a JSON string.
  static Json exchange(std::initializer_list<double> weights) {
    Json list = Json::array();
    for (double w : weights) {
      list.push_back(
          {{"metal", "Gold"}, {"purity", "22K"}, {"weight", w}, {"deductionPercent", 2}, {"metalRate", 6000}});
    }
    return list;
  }

  // Sorts by the digits after "URD-" as a number; as text, URD-9 would come after URD-42. Returned
  // rows are included, so positions and sizes count them too.
  Json urd_rows(const std::string& bill_id) {
    return query(
        "SELECT urd_number, status, gross_weight, customer_id, payment_mode, seller_id_type, seller_id_ref "
        "FROM urd_purchases WHERE bill_id = ? ORDER BY CAST(substr(urd_number, 5) AS INTEGER)",
        {bill_id});
  }
};

// Points are the total divided by 1000 and cut down, so 199999 adds 199 to the 10 already there.
// The customer starts in tier gold, which neither invoice case leads to; a tier that is still gold
// therefore shows that the save did not work it out again.
TEST_F(BillSave, LoyaltyPointsAndTierOnlyForNewFinalGstInvoices) {
  struct Case {
    const char* name;
    Json extra;
    double total;
    std::int64_t points_after;
    const char* tier_after;
  } cases[] = {
      {"gst invoice", {}, 199999, 10 + 199, "silver"},
      {"below 1000 still sets the tier", {}, 999, 10, "standard"},
      {"sale bill", {{"billType", "sale"}}, 5000, 10, "gold"},
      {"estimate", {{"billType", "Estimate"}}, 5000, 10, "gold"},
      {"draft", {{"status", "draft"}, {"billNumber", "DRAFT-0000000A"}}, 5000, 10, "gold"},
  };
  int n = 0;
  for (const auto& c : cases) {
    // A customer of its own for each case keeps the sales of one case out of the tier of the next.
    const std::string customer = "cust_" + std::to_string(++n);
    add_customer(customer, 10);
    exec("UPDATE customers SET tier = 'gold' WHERE id = ?1", {customer});
    // An empty {} in the table is a null Json, which turns into an object when the first key is
    // assigned.
    Json extra = c.extra;
    extra["customerId"] = customer;
    const auto r = save(bill("bill-" + customer, std::to_string(1000 + n), c.total, extra));
    ASSERT_TRUE(r.ok()) << c.name << ": " << r.error();
    EXPECT_EQ(value("SELECT loyalty_points FROM customers WHERE id = ?", {customer}), c.points_after) << c.name;
    EXPECT_EQ(value("SELECT tier FROM customers WHERE id = ?", {customer}), c.tier_after) << c.name;
  }
}

TEST_F(BillSave, AnUpdateAdjustsPointsByTheDifferenceAndTheTierCountsOnlyFinalSales) {
  add_customer("c1", 0);
  // These rows are written by SQL and give no points, so the 400 checked below can come only from
  // b1. By the sum noted there, old1 and old2, whose status is NULL, count towards the tier, and
  // the cancelled old3 and the estimate old4 do not.
  exec(
      "INSERT INTO bills (id, bill_number, bill_type, customer_id, date, items, total, status) VALUES "
      "('old1', '900', 'GST Invoice', 'c1', '2025-01-01', '[]', 600000, 'final'), "
      "('old2', '901', 'sale', 'c1', '2025-01-02', '[]', 100000, NULL), "
      "('old3', '902', 'GST Invoice', 'c1', '2025-01-03', '[]', 900000, 'cancelled'), "
      "('old4', 'EST-1', 'Estimate', 'c1', '2025-01-04', '[]', 900000, 'final')");
  ASSERT_TRUE(save(bill("b1", "1001", 400000, {{"customerId", "c1"}})).ok());
  EXPECT_EQ(value("SELECT loyalty_points FROM customers WHERE id = 'c1'"), 400);
  EXPECT_EQ(value("SELECT tier FROM customers WHERE id = 'c1'"), "platinum");  // 6 + 1 + 4 lakh

  // The total goes from 400000 to 800000. The bill already gave 400 points and is now worth 800,
  // so 400 are added; giving the full amount again would end at 1200.
  ASSERT_TRUE(save(bill("b1", "1001", 800000, {{"customerId", "c1"}, {"isUpdate", true}})).ok());
  EXPECT_EQ(value("SELECT loyalty_points FROM customers WHERE id = 'c1'"), 800);
  EXPECT_EQ(value("SELECT points_awarded FROM bills WHERE id = 'b1'"), 800);
}

TEST_F(BillSave, BlankCustomerIsStoredAsNullAndEarnsNothing) {
  add_customer(" ", 0, "ABCDE1234F");  // a customer row keyed by a blank id must not be reached
  // A total of 50000 would be worth 50 points, so the 0 checked below shows that the blank-keyed
  // customer was not reached.
  const auto r = save(bill("b1", "1001", 50000, {{"customerId", " "}, {"oldGoldExchange", exchange({5}).dump()}}));
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_TRUE(value("SELECT customer_id FROM bills WHERE id = 'b1'").is_null());
  EXPECT_EQ(value("SELECT loyalty_points FROM customers WHERE id = ' '"), 0);
  // The purchase keeps the customer id as sent, a single blank, while the bill stores NULL. The
  // seller's id type stays NULL although the blank-keyed customer row has an id on file.
  const auto urd = urd_rows("b1");
  ASSERT_EQ(urd.size(), 1u);
  EXPECT_EQ(urd[0]["customer_id"], " ");
  EXPECT_TRUE(urd[0]["seller_id_type"].is_null());
}

// Follows one bill's old-metal rows through four saves. New numbers continue from the highest one
// in the table, compared as numbers: after URD-41 and URD-9 comes URD-42, where a comparison as
// text would pick URD-9 and go on with URD-10.
TEST_F(BillSave, ExchangeEntriesBecomeUrdPurchasesWithRunningNumbers) {
  add_customer("c1", 0, "  ", "1234");
  exec(
      "INSERT INTO urd_purchases (id, urd_number, date, metal, purity, gross_weight, net_weight, rate_per_gram, "
      "amount, status) VALUES ('u41', 'URD-41', '2026-01-01', 'Gold', '22K', 1, 1, 1, 1, 'received'), "
      "('u9', 'URD-9', '2026-01-01', 'Gold', '22K', 1, 1, 1, 1, 'melted')");
  const Json base = {{"customerId", "c1"}};

  Json two = base;
  two["oldGoldExchange"] = exchange({10, 20}).dump();
  auto r = save(bill("b1", "1001", 100000, two));
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(r.value()["urdNumbers"], Json({"URD-42", "URD-43"}));
  auto rows = urd_rows("b1");
  ASSERT_EQ(rows.size(), 2u);
  for (const auto& row : rows) {
    EXPECT_EQ(row["status"], "received");
    EXPECT_EQ(row["payment_mode"], "adjustment");
    EXPECT_EQ(row["seller_id_type"], "Aadhaar");  // the PAN is only blanks
    EXPECT_EQ(row["seller_id_ref"], "1234");
  }
  // The deduction of 2 percent leaves 20 * 6000 * 0.98 = 117600.
  EXPECT_DOUBLE_EQ(value("SELECT amount FROM urd_purchases WHERE urd_number = 'URD-43'").get<double>(),
                   20 * 6000 * 0.98);

  // Down to one entry: the first number is kept and rewritten, the second is returned.
  Json one = base;
  one["isUpdate"] = true;
  one["oldGoldExchange"] = exchange({15}).dump();
  r = save(bill("b1", "1001", 100000, one));
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(r.value()["urdNumbers"], Json({"URD-42"}));
  // The rows come sorted by number, so rows[0] is URD-42, now with weight 15 in place of 10, and
  // rows[1] is URD-43.
  rows = urd_rows("b1");
  EXPECT_EQ(rows[0]["gross_weight"], 15.0);
  EXPECT_EQ(rows[1]["status"], "returned");

  // Back to two: a returned row is never reused.
  two["isUpdate"] = true;
  r = save(bill("b1", "1001", 100000, two));
  ASSERT_TRUE(r.ok()) << r.error();
  // URD-43 stays returned but still counts as used, so the second entry gets URD-44 and the bill
  // now has three rows.
  EXPECT_EQ(r.value()["urdNumbers"], Json({"URD-42", "URD-44"}));
  EXPECT_EQ(urd_rows("b1").size(), 3u);

  // An update that drops the whole exchange returns the rest.
  Json none = base;
  // This request adds no exchange at all, which on an update means that the rows still received,
  // URD-42 and URD-44, have to be returned.
  none["isUpdate"] = true;
  r = save(bill("b1", "1001", 100000, none));
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(r.value()["urdNumbers"], Json::array());
  EXPECT_EQ(count("SELECT COUNT(*) FROM urd_purchases WHERE bill_id = 'b1' AND status = 'received'"), 0);
}

// The exchange in the update is the same as before and only the total changes, yet the save is
// refused: one row that has gone past received is enough to block it.
TEST_F(BillSave, ExchangeRowsThatMovedOnLockTheBill) {
  ASSERT_TRUE(save(bill("b1", "1001", 1000, {{"oldGoldExchange", exchange({10}).dump()}})).ok());
  exec("UPDATE urd_purchases SET status = 'in_stock' WHERE bill_id = 'b1'");
  const auto before = snapshot();
  const auto r = save(bill("b1", "1001", 2000, {{"isUpdate", true}, {"oldGoldExchange", exchange({10}).dump()}}));
  EXPECT_EQ(test::error_text(r),
            "URD_LOCKED: old-metal articles of this bill were already moved to stock or melted. Adjust them in the "
            "URD Register first.");
  // The new total of 2000 must not be stored either, so the refusal covers the whole update.
  EXPECT_EQ(snapshot(), before);
}

// Both bills carry a stock line and an exchange, so there is something to touch if the type or
// status were ignored.
TEST_F(BillSave, EstimatesAndDraftsTouchNeitherStockNorOldMetal) {
  add_item("i1", "GOL26-0001");
  const Json lines = Json::array({{{"name", "Ring"}, {"itemId", "i1"}}});
  const Json extra = {{"items", lines.dump()}, {"oldGoldExchange", exchange({5}).dump()}};
  Json estimate = extra;
  estimate["billType"] = "Estimate";
  ASSERT_TRUE(save(bill("e1", "EST-1", 1000, estimate)).ok());
  Json draft = extra;
  draft["status"] = "draft";
  ASSERT_TRUE(save(bill("d1", "DRAFT-0000000B", 1000, draft)).ok());
  // An update has stock and exchange rows of its own to settle, so the estimate is saved again.
  // This adds one edit row and no bill, hence the counts 2 and 1 below.
  estimate["isUpdate"] = true;
  ASSERT_TRUE(save(bill("e1", "EST-1", 1000, estimate)).ok());

  EXPECT_EQ(count("SELECT COUNT(*) FROM bills"), 2);
  EXPECT_EQ(count("SELECT COUNT(*) FROM bill_edits"), 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM urd_purchases"), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM stock_movements"), 0);
  EXPECT_EQ(item_status("i1"), "in_stock");
}

TEST_F(BillSave, StockLinesAreMarkedSoldOrTheWholeSaveFails) {
  add_customer("c1", 5);
  add_item("i1", "GOL26-0001", "in_stock", "Ring");
  add_item("i2", "GOL26-0002", "sold", "Chain");
  // Three kinds of line: a piece in stock, an id that matches nothing, and a line with no id. None
  // of them stops the save; only a known piece that is already sold does.
  const Json ok_lines = Json::array(
      {{{"name", "Ring"}, {"itemId", "i1"}}, {{"name", "Ghost"}, {"itemId", "no-such-piece"}}, {{"name", "Loose"}}});
  ASSERT_TRUE(save(bill("b1", "1001", 5000, {{"items", ok_lines.dump()}})).ok());
  EXPECT_EQ(item_status("i1"), "sold");
  const auto moves = query(
      "SELECT item_id, movement, ref_type, ref_id, from_status, to_status, created_by, created_at "
      "FROM stock_movements WHERE item_id = 'i1'");
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_EQ(moves[0], Json({{"item_id", "i1"},
                            {"movement", "sale_out"},
                            {"ref_type", "bill"},
                            {"ref_id", "b1"},
                            {"from_status", "in_stock"},
                            {"to_status", "sold"},
                            {"created_by", "usr_admin"},
                            {"created_at", "2026-02-10T11:00:00"}}));
  // A piece id that names no piece, and a line typed by hand, match nothing in stock: each sale is
  // recorded as an unregistered piece, which the line then names.
  EXPECT_EQ(query("SELECT name FROM items WHERE status = 'unregistered' ORDER BY name"),
            Json::parse(R"([{"name":"Ghost"},{"name":"Loose"}])"));
  const Json stored = Json::parse(value("SELECT items FROM bills WHERE id = 'b1'").get<std::string>());
  // rfind with position 0 tests the start of the text only: the id that matched nothing has been
  // replaced by that of the new unregistered piece.
  EXPECT_EQ(stored[1]["itemId"].get<std::string>().rfind("unreg_", 0), 0u);

  // The second case has no name on its line, so the message falls back to the piece id. It relies
  // on i1 having been sold by the first save.
  struct Case {
    Json line;
    const char* error;
  } cases[] = {
      {{{"name", "Chain"}, {"itemId", "i2"}},
       "CONCURRENCY_ERROR: Item Chain is no longer in stock (current status: sold)."},
      {{{"itemId", "i1"}}, "CONCURRENCY_ERROR: Item i1 is no longer in stock (current status: sold)."},
  };
  add_item("i3", "GOL26-0003");
  for (const auto& c : cases) {
    const auto before = snapshot();
    // The free piece i3 stands before the sold one, so the failure comes from the second line and
    // i3 must still be in stock afterwards.
    const Json lines = Json::array({{{"name", "Bangle"}, {"itemId", "i3"}}, c.line});
    const auto r =
        save(bill("b2", "1002", 200000,
                  {{"customerId", "c1"}, {"items", lines.dump()}, {"oldGoldExchange", exchange({3}).dump()}}));
    EXPECT_EQ(test::error_text(r), c.error);
    EXPECT_EQ(snapshot(), before) << "bill, points, exchange and the first piece must all be undone";
  }
}

// Piece p goes from bill A to bill B. A's old sale_out stays in the movements, so an edit of A
// must check whether it still holds the piece and not just that it once sold it.
TEST_F(BillSave, AnEditPutsBackOnlyPiecesTheBillStillHolds) {
  add_item("p", "GOL26-0001");
  const Json with_piece = {{"items", Json::array({{{"name", "Ring"}, {"itemId", "p"}}}).dump()}};
  ASSERT_TRUE(save(bill("A", "1001", 1000, with_piece)).ok());

  // Editing with the line kept: the piece stays sold, and nothing is written for it.
  Json keep = with_piece;
  keep["isUpdate"] = true;
  ASSERT_TRUE(save(bill("A", "1001", 1000, keep)).ok());
  EXPECT_EQ(item_status("p"), "sold");
  // Still one movement: an edit that put the piece back and sold it again would leave more rows
  // here.
  EXPECT_EQ(query("SELECT movement FROM stock_movements ORDER BY rowid"), Json::parse(R"([{"movement":"sale_out"}])"));

  // Dropping the line frees the piece; it is then sold on bill B.
  ASSERT_TRUE(save(bill("A", "1001", 1000, {{"isUpdate", true}})).ok());
  EXPECT_EQ(item_status("p"), "in_stock");
  ASSERT_TRUE(save(bill("B", "1002", 1000, with_piece)).ok());

  // A later edit of A must leave B's piece alone.
  ASSERT_TRUE(save(bill("A", "1001", 1200, {{"isUpdate", true}})).ok());
  EXPECT_EQ(item_status("p"), "sold");
  // The single edit_revert belongs to the edit that dropped the line; the later edit of A must not
  // write a second one.
  EXPECT_EQ(count("SELECT COUNT(*) FROM stock_movements WHERE movement = 'edit_revert'"), 1);
}

// Each trigger makes a different statement inside the save fail. In SQLite, RAISE(ABORT) undoes
// only the statement that hit it, so the earlier writes disappear only if the save rolls back its
// whole transaction.
TEST_F(BillSave, AFailureHalfWayLeavesTheDatabaseAsItWas) {
  add_customer("c1", 7);
  add_item("i1", "GOL26-0001");
  // A new bill takes its number off this list, so the snapshot also shows whether that step was
  // undone.
  exec("INSERT INTO freed_bill_numbers (bill_number, series) VALUES ('1001', 'INV')");
  // The exchange has two entries, so the first trigger lets URD-1 in and stops at URD-2, in the
  // middle of the purchases.
  const Json data = bill("b1", "1001", 250000,
                         {{"customerId", "c1"},
                          {"items", Json::array({{{"name", "Ring"}, {"itemId", "i1"}}}).dump()},
                          {"oldGoldExchange", exchange({4, 6}).dump()}});
  struct Case {
    const char* trigger;
    const char* error;
  } cases[] = {
      {"BEFORE INSERT ON urd_purchases WHEN NEW.urd_number = 'URD-2' BEGIN SELECT RAISE(ABORT, 'disk says no'); END",
       "URD insert error: disk says no"},
      {"BEFORE UPDATE OF tier ON customers BEGIN SELECT RAISE(ABORT, 'tier refused'); END", "tier refused"},
      {"BEFORE INSERT ON stock_movements BEGIN SELECT RAISE(ABORT, 'ledger full'); END", "ledger full"},
      // The audit row is written in the same transaction: no bill is kept without it.
      {"BEFORE INSERT ON audit_log BEGIN SELECT RAISE(ABORT, 'audit refused'); END", "audit refused"},
  };
  for (const auto& c : cases) {
    exec(std::string("CREATE TRIGGER fail_midway ") + c.trigger);
    const auto before = snapshot();
    EXPECT_EQ(test::error_text(save(data)), c.error);
    EXPECT_EQ(snapshot(), before) << c.trigger;
    // The trigger has the same name in each case and has to go before the next one is created.
    exec("DROP TRIGGER fail_midway");
  }
  EXPECT_EQ(count("SELECT COUNT(*) FROM audit_log"), 0);

  // Without the trigger the same save goes through.
  const auto r = save(data);
  ASSERT_TRUE(r.ok()) << r.error();
  // The numbers start at URD-1, so the failed saves have used up none.
  EXPECT_EQ(r.value()["urdNumbers"], Json({"URD-1", "URD-2"}));
}

TEST_F(BillSave, InsertsUpdatesAndTheirHistory) {
  exec("INSERT INTO freed_bill_numbers (bill_number, series) VALUES ('1043', 'INV'), ('1044', 'INV')");
  // 1043 leaves the list of free numbers because the new bill takes it, and 1044 stays. A
  // salesPersonId of blanks is stored as NULL.
  auto r = save(bill("b1", "1043", 1000, {{"notes", "first"}, {"salesPersonId", " "}}));
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(r.value(), Json({{"message", "Bill securely saved"}, {"urdNumbers", Json::array()}}));
  EXPECT_EQ(query("SELECT bill_number FROM freed_bill_numbers"), Json::parse(R"([{"bill_number":"1044"}])"));
  EXPECT_EQ(query("SELECT billed_by_user_id, sales_person_id, status, created_at FROM bills"),
            Json::parse(R"([{"billed_by_user_id":"usr_admin","sales_person_id":null,"status":"final",
                             "created_at":"2026-02-10T11:00:00"}])"));

  // An update keeps created_at, writes one edit row with the stored bill, and never frees numbers.
  r = save(bill("b1", "1044", 1500, {{"isUpdate", true}, {"now", "2026-02-11T09:00:00"}, {"salesPersonId", "usr_x"}}));
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(query("SELECT bill_number, total, sales_person_id, created_at, updated_at FROM bills"),
            Json::parse(R"([{"bill_number":"1044","total":1500.0,"sales_person_id":"usr_x",
                             "created_at":"2026-02-10T11:00:00","updated_at":"2026-02-11T09:00:00"}])"));
  EXPECT_EQ(count("SELECT COUNT(*) FROM freed_bill_numbers"), 1);
  const auto edit = query("SELECT bill_id, edited_by, edited_at, before_state, reason FROM bill_edits");
  ASSERT_EQ(edit.size(), 1u);
  EXPECT_EQ(edit[0]["reason"], "Edited via billing screen");
  EXPECT_EQ(edit[0]["edited_at"], "2026-02-11T09:00:00");
  // before_state is the stored row as JSON text, with the values from before the update: number
  // 1043, not 1044.
  const auto before = Json::parse(edit[0]["before_state"].get<std::string>());
  EXPECT_EQ(before["bill_number"], "1043");
  EXPECT_EQ(before["notes"], "first");
  EXPECT_EQ(before["items"], "[]");  // stays JSON text inside the snapshot

  const auto audit = query(
      "SELECT user_id, module, action, record_ref, before_state, after_state FROM audit_log "
      "ORDER BY rowid");
  ASSERT_EQ(audit.size(), 2u);
  EXPECT_EQ(audit[0]["action"], "create");
  EXPECT_EQ(audit[0]["before_state"], "{}");
  EXPECT_EQ(Json::parse(audit[0]["after_state"].get<std::string>())["billNumber"], "1043");
  EXPECT_EQ(audit[1]["action"], "edit");
  EXPECT_EQ(audit[1]["record_ref"], "1044");
  // The edit history and the audit log hold the same text for the old bill, so the two records
  // cannot disagree.
  EXPECT_EQ(audit[1]["before_state"], edit[0]["before_state"]);

  // b1 has held number 1044 since the update, so a second bill cannot take it. An update of an
  // unknown id is an error and does not create a bill.
  struct Case {
    Json data;
    const char* error;
  } failures[] = {
      {bill("b2", "1044", 10), "Bill Insert Error: UNIQUE constraint failed: bills.bill_number"},
      {bill("nope", "1050", 10, {{"isUpdate", true}}), "Bill not found: Query returned no rows"},
  };
  for (const auto& f : failures) EXPECT_EQ(test::error_text(save(f.data)), f.error);
}

// Creating and editing are separate rights: creator may only add bills, editor may only change
// them, and the cashier may do neither. An unknown token is turned away before that, with a
// shorter text.
TEST_F(BillSave, TheCallerNeedsCreateForNewBillsAndEditForChangesToAStoredBill) {
  ASSERT_TRUE(save(bill("b1", "1001", 10)).ok());
  const std::string creator = session_with_role("creator");
  const std::string editor = session_with_role("editor");
  struct Case {
    std::string token;
    bool update;
    const char* error;
  } cases[] = {
      {"nobody", false, "Unauthorized"},
      {cashier, false, "UNAUTHORIZED_IPC_CALL: You do not have permission to create bills."},
      {cashier, true, "UNAUTHORIZED_IPC_CALL: You do not have permission to edit bills."},
      {editor, false, "UNAUTHORIZED_IPC_CALL: You do not have permission to create bills."},
      {editor, true, "(ok)"},
      {creator, true, "UNAUTHORIZED_IPC_CALL: You do not have permission to edit bills."},
      {creator, false, "(ok)"},
  };
  int n = 0;
  for (const auto& c : cases) {
    // Updates go to the stored b1 and each new bill gets a fresh id and number, so a refusal can
    // come only from the caller's rights and not from a clash.
    const std::string id = c.update ? "b1" : "new" + std::to_string(++n);
    const std::string number = c.update ? "1001" : std::to_string(2000 + n);
    EXPECT_EQ(test::error_text(save(bill(id, number, 10, {{"isUpdate", c.update}}), c.token)), c.error)
        << c.token << (c.update ? " update" : " new");
  }
  // The edit keeps the first biller.
  EXPECT_EQ(value("SELECT billed_by_user_id FROM bills WHERE id = 'b1'"), "usr_admin");
}

}  // namespace
