// Every rupee, point and piece of a bill exactly once: the advance and the money given back when a
// bill is cancelled, returned or deleted; points as given; an edit that keeps what others wrote;
// stock marked inside the save.
#include <gtest/gtest.h>

#include "bills_payment_support.hpp"

using namespace orv;
using ipc::Json;

namespace {

// The tests share one path: sale() saves a bill through the real command, undo() cancels, returns
// or deletes it, and the helpers below read back what the database holds. Expected figures are
// therefore checked against stored rows as well as against what a command answers.
class BillMoney : public test::BillPaymentTest {
 protected:
  std::int64_t points(const std::string& customer) {
    return value("SELECT loyalty_points FROM customers WHERE id = ?", {customer}).get<std::int64_t>();
  }
  // Rowid order puts the first undo first, so at(0) in the tests is that undo's row. A second row
  // for a bill undone twice would show up in the size.
  Json refunds(const std::string& bill_id) {
    return query(
        "SELECT action, settlement, mode, amount, advance_restored FROM bill_refunds WHERE bill_id = ? ORDER BY rowid",
        {bill_id});
  }
  // The extra keys are merged last and win over the defaults: a case that passes purity "18k"
  // replaces the "22K" set here. Without an itemId, huid or sku among them, the save has only name
  // and purity to find the piece by.
  static Json line(const std::string& id, const std::string& name, double amount, Json extra = Json::object()) {
    Json l = {{"id", id}, {"name", name}, {"purity", "22K"}, {"totalValue", amount}};
    l.update(extra);
    return l;
  }
  // Bills keep their lines as JSON text. Reading them back shows what the save added, above all
  // the itemId of the piece it marked for a line.
  Json stored_lines(const std::string& bill_id) {
    return Json::parse(value("SELECT items FROM bills WHERE id = ?", {bill_id}).get<std::string>());
  }
  // The three commands take their arguments differently: a return wraps them in returnData and
  // names the bill originalBillId, while cancel and delete take billId beside the token. An action
  // that is neither "return" nor "cancel" goes to the delete command.
  ipc::Result undo(const std::string& action, const std::string& bill_id, Json extra = Json::object()) {
    if (action == "return") {
      Json data = {{"originalBillId", bill_id}};
      if (extra.is_object()) data.update(extra);
      return call("secure_process_return", {{"token", admin}, {"returnData", data}});
    }
    Json args = {{"token", admin}, {"billId", bill_id}, {"reason", nullptr}};
    // A case written as {} arrives here as JSON null, not as an empty object, and update() throws
    // on null. The check lets such a case run with the command's own defaults.
    if (extra.is_object()) args.update(extra);
    return call(action == "cancel" ? "secure_cancel_bill" : "secure_delete_bill", args);
  }
};

// ₹10,000: ₹3,000 from the advance, ₹9,000 by UPI of which ₹2,000 went to the advance.
TEST_F(BillMoney, UndoingABillGivesBackTheAdvanceItUsedAndSettlesWhatWasPaid) {
  // The advance goes 3,000 − 3,000 + 2,000 = 2,000 with the sale. Undoing returns the 3,000 used,
  // which makes 5,000. The other 9,000 − 2,000 = 7,000 is either refunded, leaving 5,000, or
  // credited, giving 12,000. With no choice made, the row must read refund in Cash.
  struct Case {
    const char* action;
    Json choice;
    double advance_after;  // 0 after the sale; +2,000 kept from the sale's excess either way
    Json refund_row;
  } cases[] = {
      {"cancel", {}, 5000, {{"action", "cancel"}, {"settlement", "refund"}, {"mode", "Cash"}, {"amount", 7000.0}}},
      {"cancel", {{"settlement", "advance"}}, 12000,
       {{"action", "cancel"}, {"settlement", "advance"}, {"mode", nullptr}, {"amount", 7000.0}}},
      {"return", {{"settlement", "refund"}, {"refundMode", "UPI"}}, 5000,
       {{"action", "return"}, {"settlement", "refund"}, {"mode", "UPI"}, {"amount", 7000.0}}},
      {"delete", {{"settlement", "advance"}}, 12000,
       {{"action", "delete"}, {"settlement", "advance"}, {"mode", nullptr}, {"amount", 7000.0}}},
  };
  int n = 0;
  // A customer and bill of its own for each case keeps the balances apart; b1 (cancelled) and b3
  // (returned) are used again after the loop.
  for (const auto& c : cases) {
    const std::string customer = "c" + std::to_string(++n);
    const std::string id = "b" + std::to_string(n);
    add_customer(customer);
    set_advance(customer, 3000);
    ASSERT_TRUE(save(sale(id, std::to_string(700 + n), 10000, customer,
                          Json::array({from_advance(3000), pay("UPI", 9000)}), {{"advanceUsed", 3000},
                                                                                  {"advanceAdded", 2000}}))
                    .ok());
    ASSERT_DOUBLE_EQ(advance(customer), 2000);

    // The report has to be read before the undo, while the bill still stands. It must announce the
    // same split the undo then carries out: 3,000 back to the advance and 7,000 to settle.
    const auto report = call("bill_dependencies", {{"token", admin}, {"billId", id}}).value();
    EXPECT_EQ(report["advanceToRestore"], 3000.0) << c.action;
    EXPECT_EQ(report["moneyToSettle"], 7000.0) << c.action;

    ASSERT_TRUE(undo(c.action, id, c.choice).ok()) << c.action;
    EXPECT_DOUBLE_EQ(advance(customer), c.advance_after) << c.action << " " << c.choice;
    // The advance given back does not depend on the settlement chosen, so it is added here rather
    // than repeated in the four rows.
    Json row = c.refund_row;
    row["advance_restored"] = 3000.0;
    EXPECT_EQ(refunds(id), Json::array({row})) << c.action;
  }

  // Undone already: a cancelled bill deleted, or a returned one cancelled, gives nothing back again.
  ASSERT_TRUE(undo("delete", "b1").ok());
  // The money was settled by the first undo, so both customers stay at 5,000. Another 3,000
  // restored would show as 8,000, and a second settlement as a second refund row.
  ASSERT_TRUE(undo("cancel", "b3").ok());
  EXPECT_DOUBLE_EQ(advance("c1"), 5000);
  EXPECT_DOUBLE_EQ(advance("c3"), 5000);
  EXPECT_EQ(refunds("b1").size(), 1u);
  EXPECT_EQ(refunds("b3").size(), 1u);
}

// The bill is built with bill() because sale() would set a customerId. With no customer there is
// no advance to credit, which leaves a refund as the one possible settlement.
TEST_F(BillMoney, MoneyBackIsCheckedAndAWalkInCanOnlyBeRefunded) {
  ASSERT_TRUE(
      save(bill("w1", "801", 5000, {{"payments", Json::array({pay("Cash", 5000)}).dump()}, {"balanceDue", 0}})).ok());
  const struct {
    Json choice;
    const char* error;
  } refused[] = {
      {{{"settlement", "advance"}}, "VALIDATION_ERROR: this bill has no customer; its money can only be refunded."},
      {{{"settlement", "keep"}}, "VALIDATION_ERROR: settlement must be \"refund\" or \"advance\"."},
      {{{"refundMode", "Gold"}}, "VALIDATION_ERROR: refundMode must be Cash, UPI, Card, Cheque or NEFT/RTGS."},
  };
  // A refusal must leave the database as it was. That is also why the same bill can serve the
  // three cases and still be cancelled afterwards.
  for (const auto& c : refused) {
    const auto before = snapshot();
    EXPECT_EQ(test::error_text(undo("cancel", "w1", c.choice)), c.error) << c.choice;
    EXPECT_EQ(snapshot(), before);
  }
  // Only the mode is given here; the settlement falls back to "refund", as the stored row shows.
  // No advance was used, so advance_restored is 0 rather than null.
  ASSERT_TRUE(undo("cancel", "w1", {{"refundMode", "Card"}}).ok());
  EXPECT_EQ(refunds("w1"), Json::array({{{"action", "cancel"},
                                          {"settlement", "refund"},
                                          {"mode", "Card"},
                                          {"amount", 5000.0},
                                          {"advance_restored", 0.0}}}));
}

// Money that settled another bill is no longer this bill's to give back. If the undo refunded the
// whole payment, the customer would get ₹4,000 back and still have the older bill cleared.
TEST_F(BillMoney, MoneyPaidTowardOlderDuesStaysThereAndUnpaidBillsGiveBackWhatWasPaid) {
  add_customer("c1");
  older_bill("old", "c1", "2026-01-05", 4000);
  // ₹10,000 bill + ₹4,000 dues, ₹14,000 paid: ₹4,000 of it settled the older bill.
  ASSERT_TRUE(save(sale("b1", "901", 10000, "c1", Json::array({pay("UPI", 14000)}), {{"duesPaid", 4000}})).ok());
  ASSERT_DOUBLE_EQ(balance("old"), 0);
  ASSERT_TRUE(undo("cancel", "b1").ok());
  EXPECT_DOUBLE_EQ(balance("old"), 0);
  // 14,000 paid − 4,000 for the older dues = 10,000.
  EXPECT_EQ(refunds("b1").at(0)["amount"], 10000.0);

  // Half paid: only the half comes back; the balance is dropped with the bill.
  ASSERT_TRUE(save(sale("b2", "902", 10000, "c1", Json::array({pay("Cash", 5000)}), {{"balanceDue", 5000}})).ok());
  ASSERT_TRUE(undo("cancel", "b2").ok());
  EXPECT_EQ(refunds("b2").at(0)["amount"], 5000.0);
  EXPECT_DOUBLE_EQ(balance("b2"), 0);
}

// Follows one bill through two partial returns. Each takes its own share of goods, tax, money and
// points, and the second must start from what the first left.
TEST_F(BillMoney, APartialReturnSettlesItsOwnAmountAndIssuesACreditNote) {
  add_customer("c1");
  add_item("p1", "SKU-1");
  add_item("p2", "SKU-2");
  // Two lines of ₹6,000 and ₹4,000, 3% GST: ₹10,300, paid ₹8,300, ₹2,000 owed.
  const Json lines = Json::array({line("l1", "Ring", 6000, {{"itemId", "p1"}}), line("l2", "Chain", 4000,
                                                                                      {{"itemId", "p2"}})});
  ASSERT_TRUE(save(sale("b1", "1001", 10300, "c1", Json::array({pay("Cash", 8300)}),
                        {{"items", lines.dump()}, {"subtotal", 10000}, {"cgst", 150}, {"sgst", 150},
                         {"balanceDue", 2000}}))
                  .ok());
  // One point for each full ₹1,000: 10,300 gives 10.
  ASSERT_EQ(points("c1"), 10);

  // The chain comes back: ₹4,120 with its tax; ₹2,000 of it clears what was owed, ₹2,120 is refunded.
  auto r = undo("return", "b1", {{"lines", {"l2"}}, {"notes", "Clasp broken"}});
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(r.value()["creditNoteNumber"], "CN-1");
  // The ring is still with the customer, so the bill is not wholly returned and keeps its type
  // below.
  EXPECT_EQ(r.value()["whole"], false);
  EXPECT_EQ(r.value()["money"]["amount"], 2120.0);
  EXPECT_EQ(item_status("p2"), "in_stock");
  EXPECT_EQ(item_status("p1"), "sold");
  EXPECT_DOUBLE_EQ(balance("b1"), 0);
  EXPECT_EQ(points("c1"), 6);  // ⌊(10,300 − 4,120) ÷ 1000⌋
  // Tax is shared by value: the chain is 4,000 of 10,000, so 60 of the 150 cgst and 60 of the 150
  // sgst come back, and the note's total is 4,120. That is the value of the goods, not the 2,120
  // paid out.
  EXPECT_EQ(query("SELECT credit_note_number, whole, taxable_value, cgst, sgst, igst, total, reason FROM bill_returns "
                  "WHERE bill_id = 'b1'"),
            Json::array({{{"credit_note_number", "CN-1"},
                          {"whole", 0},
                          {"taxable_value", 4000.0},
                          {"cgst", 60.0},
                          {"sgst", 60.0},
                          {"igst", 0.0},
                          {"total", 4120.0},
                          {"reason", "Clasp broken"}}}));
  EXPECT_EQ(value("SELECT bill_type FROM bills WHERE id = 'b1'"), "GST Invoice");

  // The same line twice, or a line of another bill, is refused.
  for (const Json& wanted : {Json{"l2"}, Json{"nope"}, Json("l1")}) {
    // The last value is a bare string instead of a list. It is refused although l1 could still be
    // returned.
    EXPECT_EQ(test::error_text(undo("return", "b1", {{"lines", wanted}})),
              "VALIDATION_ERROR: lines must list ids of lines on this bill that were not returned yet.")
        << wanted;
  }
  // An edit of a bill with goods returned is refused.
  EXPECT_EQ(test::error_text(save(sale("b1", "1001", 10300, "c1", Json::array(),
                                       {{"isUpdate", true}, {"items", lines.dump()}}))),
            "VALIDATION_ERROR: Bill 1001 was cancelled or goods of it were returned; it can no longer be edited.");

  // The rest comes back: what was paid and not yet given back, the second credit note, no points.
  r = undo("return", "b1", {{"settlement", "advance"}});
  // Without "lines" the return takes whatever has not come back yet, here only the ring.
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(r.value()["creditNoteNumber"], "CN-2");
  EXPECT_EQ(r.value()["whole"], true);
  EXPECT_EQ(r.value()["money"]["amount"], 6180.0);  // 8,300 − 2,120
  EXPECT_DOUBLE_EQ(advance("c1"), 6180);
  EXPECT_EQ(points("c1"), 0);
  EXPECT_EQ(item_status("p1"), "in_stock");
  // The ring's 6,000 with 90 + 90 tax. It equals the money given back because the ₹2,000 owed was
  // already cleared by the first return.
  EXPECT_EQ(value("SELECT total FROM bill_returns WHERE credit_note_number = 'CN-2'"), 6180.0);
  // The type changes only now that no line is left with the customer.
  EXPECT_EQ(value("SELECT bill_type FROM bills WHERE id = 'b1'"), "returned");

  // An estimate's return records the goods but issues no credit note.
  ASSERT_TRUE(save(sale("e1", "EST-1", 2000, "c1", Json::array(), {{"billType", "Estimate"}})).ok());
  r = undo("return", "e1");
  // An estimate is no tax invoice, so the number is null; the return itself still has to succeed.
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(r.value()["creditNoteNumber"], nullptr);
}

// The bill remembers what it gave, and a later save or undo first takes exactly that back. The
// customer starts with 5 points that belong to no bill, so taking back too much would show.
TEST_F(BillMoney, PointsAreGivenWhenABillFirstBecomesFinalAndTakenBackAsGiven) {
  add_customer("c1", 5);
  // Forces the status whatever the case passes. An extra of {} is JSON null, which becomes an
  // object at this first assignment.
  const auto draft = [&](double total, Json extra) {
    extra["status"] = "draft";
    return sale("b1", "DRAFT-0A1B2C3D", total, "c1", Json::array(), extra);
  };
  ASSERT_TRUE(save(draft(25000, {})).ok());
  EXPECT_EQ(points("c1"), 5);
  // The draft gave nothing; turned final at 25,500 it gives 25, so 5 + 25 = 30.
  ASSERT_TRUE(save(sale("b1", "1101", 25500, "c1", Json::array(), {{"isUpdate", true}})).ok());
  EXPECT_EQ(points("c1"), 30);
  // The 25 are replaced by 18, not added to: 30 − 25 + 18 = 23.
  ASSERT_TRUE(save(sale("b1", "1101", 18000, "c1", Json::array(), {{"isUpdate", true}})).ok());
  EXPECT_EQ(points("c1"), 23);
  // A bill of type "sale" earns no points, so the 18 go back. The next save restores the usual
  // type and gives 40.
  ASSERT_TRUE(save(sale("b1", "1101", 18000, "c1", Json::array(), {{"isUpdate", true}, {"billType", "sale"}})).ok());
  EXPECT_EQ(points("c1"), 5);
  ASSERT_TRUE(save(sale("b1", "1101", 40000, "c1", Json::array(), {{"isUpdate", true}})).ok());
  EXPECT_EQ(points("c1"), 45);
  ASSERT_TRUE(undo("cancel", "b1").ok());
  EXPECT_EQ(points("c1"), 5);
  // The cancellation already took the 40 back; deleting the cancelled bill must not take them
  // twice.
  ASSERT_TRUE(undo("delete", "b1").ok());
  EXPECT_EQ(points("c1"), 5);

  // Moved to another customer: the first loses what the bill gave, the second gains it.
  add_customer("c2");
  ASSERT_TRUE(save(sale("b2", "1102", 3000, "c1", Json::array())).ok());
  EXPECT_EQ(points("c1"), 8);
  ASSERT_TRUE(save(sale("b2", "1102", 3000, "c2", Json::array(), {{"isUpdate", true}})).ok());
  EXPECT_EQ(points("c1"), 5);
  EXPECT_EQ(points("c2"), 3);
  // A bill that never gave points takes none back (an estimate of ₹9,000).
  ASSERT_TRUE(save(sale("e1", "EST-1", 9000, "c2", Json::array(), {{"billType", "Estimate"}})).ok());
  ASSERT_TRUE(undo("cancel", "e1").ok());
  EXPECT_EQ(points("c2"), 3);
}

// The desk sends only the payments it knows of. The ₹4,000 that b2's payment put on b1 must
// survive such an edit and count toward b1's balance, or the customer would owe it again.
TEST_F(BillMoney, AnEditKeepsMoneyCollectedOnTheBillSince) {
  add_customer("c1");
  // ₹10,000, ₹6,000 paid; ₹4,000 collected later with another bill's payment.
  ASSERT_TRUE(save(sale("b1", "1201", 10000, "c1", Json::array({pay("Cash", 6000)}), {{"balanceDue", 4000}})).ok());
  ASSERT_TRUE(save(sale("b2", "1202", 1000, "c1", Json::array({pay("UPI", 5000)}), {{"duesPaid", 4000}})).ok());
  ASSERT_DOUBLE_EQ(balance("b1"), 0);

  // The expected balance is total − 4,000 collected − what the edit pays: 11,000 − 4,000 − 6,000 =
  // 1,000. When 10,000 is paid again, the 4,000 too much goes to the advance.
  struct Case {
    const char* name;
    double total;
    Json payments;
    double balance, advance_added;
  } cases[] = {
      // The desk's dialog starts empty: the same ₹6,000 entered again.
      {"same payment again", 10000, Json::array({pay("Cash", 6000)}), 0, 0},
      {"total raised", 11000, Json::array({pay("Cash", 6000)}), 1000, 0},
      {"all paid again", 10000, Json::array({pay("Cash", 10000)}), 0, 4000},
      {"back as it was", 10000, Json::array({pay("Cash", 6000)}), 0, 0},
  };
  // The cases run on one bill in order, so each starts from the state the last one left; the final
  // case must take the 4,000 out of the advance again. balanceDue is sent as 0 throughout, yet
  // 1,000 is stored for the raised total: the save works the balance out itself.
  for (const auto& c : cases) {
    ASSERT_TRUE(save(sale("b1", "1201", c.total, "c1", c.payments, {{"isUpdate", true}, {"balanceDue", 0}})).ok())
        << c.name;
    const Json stored = Json::parse(value("SELECT payments FROM bills WHERE id = 'b1'").get<std::string>());
    // The entry just sent comes first and the collected one second, still naming the bill it was
    // paid with. Repeated edits must neither drop nor double it.
    ASSERT_EQ(stored.size(), 2u) << c.name;
    EXPECT_EQ(stored[1]["paidWithBillId"], "b2") << c.name;
    EXPECT_EQ(stored[1]["amount"], 4000.0) << c.name;
    EXPECT_DOUBLE_EQ(balance("b1"), c.balance) << c.name;
    EXPECT_DOUBLE_EQ(settlement("b1")["advance_added"].get<double>(), c.advance_added) << c.name;
    EXPECT_DOUBLE_EQ(advance("c1"), c.advance_added) << c.name;
  }
  // Cancelling it gives back both: ₹6,000 paid on it and ₹4,000 collected on it.
  ASSERT_TRUE(undo("cancel", "b1").ok());
  EXPECT_EQ(refunds("b1").at(0)["amount"], 10000.0);
}

// Covers the ways a line finds its piece, then saving again, editing and cancelling, so that a
// piece is neither sold twice nor left sold without a line.
TEST_F(BillMoney, TheSaveMarksTheStockOfEveryLineOnce) {
  add_customer("c1");
  // The two stud pairs agree in name and purity. One line must take only one of them, and "spare"
  // shows whether a second was touched.
  exec("INSERT INTO items (id, sku, name, category, purity, huid, status) VALUES "
       "('byid', 'S-1', 'Bangle', 'Gold', '22K', NULL, 'in_stock'), "
       "('byhuid', 'S-2', 'Ring', 'Gold', '22K', 'AB12CD', 'in_stock'), "
       "('bysku', 'S-3', 'Chain', 'Gold', '22K', NULL, 'in_stock'), "
       "('byname', 'S-4', 'Stud Pair', 'Gold', '18K', NULL, 'in_stock'), "
       "('spare', 'S-5', 'Stud Pair', 'Gold', '18K', NULL, 'in_stock')");
  // A HUID, a name and a purity must match despite spaces or letter case: " ab12cd " finds AB12CD,
  // and " stud pair " in "18k" finds a piece in 18K. The nose pin matches nothing in stock.
  const Json lines = Json::array({
      line("l1", "Bangle", 1000, {{"itemId", "byid"}}),
      line("l2", "Ring", 1000, {{"huid", " ab12cd "}}),
      line("l3", "Chain", 1000, {{"sku", "S-3"}}),
      line("l4", " stud pair ", 1000, {{"purity", "18k"}}),
      line("l5", "Nose Pin", 1000),
  });
  ASSERT_TRUE(save(sale("b1", "1301", 5000, "c1", Json::array(), {{"items", lines.dump()}})).ok());
  const Json stored = stored_lines("b1");
  const char* expected[] = {"byid", "byhuid", "bysku", "byname"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(stored[i]["itemId"], expected[i]) << i;
    EXPECT_EQ(item_status(expected[i]), "sold") << expected[i];
  }
  const std::string unregistered = stored[4]["itemId"];
  // rfind with position 0 is a starts-with test. The id is made by the save, so only its prefix
  // can be checked.
  EXPECT_EQ(unregistered.rfind("unreg_", 0), 0u);
  EXPECT_EQ(query("SELECT name, status, hsn_code FROM items WHERE id = ?", {unregistered}),
            Json::array({{{"name", "Nose Pin"}, {"status", "unregistered"}, {"hsn_code", "7113"}}}));
  EXPECT_EQ(item_status("spare"), "in_stock");

  // Saved again as the desk sends it (lines without the ids the save recorded): nothing new.
  const auto movements = count("SELECT COUNT(*) FROM stock_movements");
  const auto items = count("SELECT COUNT(*) FROM items");
  // These lines carry no itemId for the stud pair or the nose pin. Looking for stock afresh could
  // take the spare pair or register a second nose pin; the counts and the spare's status would
  // show it.
  ASSERT_TRUE(save(sale("b1", "1301", 5000, "c1", Json::array(), {{"isUpdate", true}, {"items", lines.dump()}})).ok());
  EXPECT_EQ(count("SELECT COUNT(*) FROM stock_movements"), movements);
  EXPECT_EQ(count("SELECT COUNT(*) FROM items"), items);
  EXPECT_EQ(item_status("spare"), "in_stock");

  // An edit drops the chain and retypes the ring's HUID to one no piece has: both go back; the
  // ring's line is recorded as sold unregistered; an added line takes the spare pair.
  Json edited = stored_lines("b1");
  // Erasing index 2 moves later lines up by one: the ring stays at 1, the nose pin moves to 3 and
  // the added pair lands at 4, the index checked after the save.
  edited.erase(2);
  edited[1]["huid"] = "ZZ99ZZ";
  edited[1].erase("itemId");  // as the desk does when a retyped HUID matches no piece
  edited.push_back(line("l6", "Stud Pair", 1000, {{"purity", "18K"}}));
  ASSERT_TRUE(save(sale("b1", "1301", 5000, "c1", Json::array(), {{"isUpdate", true}, {"items", edited.dump()}})).ok());
  EXPECT_EQ(item_status("bysku"), "in_stock");
  EXPECT_EQ(item_status("byhuid"), "in_stock");
  EXPECT_EQ(item_status("spare"), "sold");
  const Json after = stored_lines("b1");
  EXPECT_EQ(after[1]["itemId"].get<std::string>().rfind("unreg_", 0), 0u);
  EXPECT_EQ(after[4]["itemId"], "spare");
  // Putting the chain back leaves one movement of its own in the stock history.
  EXPECT_EQ(count("SELECT COUNT(*) FROM stock_movements WHERE item_id = 'bysku' AND movement = 'edit_revert'"), 1);

  // Cancelling puts back every piece the bill still holds.
  ASSERT_TRUE(undo("cancel", "b1").ok());
  // The chain and the first ring went back with the edit, so these three are the registered pieces
  // the bill still held.
  for (const char* id : {"byid", "byname", "spare"}) EXPECT_EQ(item_status(id), "in_stock") << id;
}

// Triggers stop the save, and then the return, at different steps. Whatever was written before the
// stop must be rolled back with it.
TEST_F(BillMoney, AFailurePartWayLeavesStockPointsAndMoneyAsTheyWere) {
  add_customer("c1");
  set_advance("c1", 1000);
  add_item("p1", "SKU-1", "in_stock", "Ring");
  // The two lines make the first two triggers fire. The ring has no id, sku or HUID and an empty
  // purity, so p1 must be found by its name; the anklet matches nothing and has to be inserted.
  const Json lines = Json::array({line("l1", "Ring", 5000, {{"purity", ""}}), line("l2", "Anklet", 1000)});
  const Json data = sale("b1", "1401", 6000, "c1", Json::array({from_advance(1000), pay("Cash", 5000)}),
                         {{"advanceUsed", 1000}, {"items", lines.dump()}});
  each_failure_changes_nothing({"BEFORE UPDATE OF status ON items BEGIN SELECT RAISE(ABORT, 'no'); END",
                                "BEFORE INSERT ON items BEGIN SELECT RAISE(ABORT, 'no'); END",
                                "BEFORE UPDATE OF points_awarded ON bills BEGIN SELECT RAISE(ABORT, 'no'); END",
                                "BEFORE INSERT ON audit_log BEGIN SELECT RAISE(ABORT, 'no'); END"},
                               "no", [&] { return save(data); });
  // The same data saves once no trigger is in the way, so the failures came from the triggers and
  // not from the bill. It also leaves b1 for the return below.
  ASSERT_TRUE(save(data).ok());
  // The sale used 1,000 of the advance, so the return has to write the customer's balance and
  // reaches the third trigger.
  each_failure_changes_nothing({"BEFORE INSERT ON bill_refunds BEGIN SELECT RAISE(ABORT, 'no'); END",
                                "BEFORE INSERT ON bill_returns BEGIN SELECT RAISE(ABORT, 'no'); END",
                                "BEFORE UPDATE OF advance_balance ON customers BEGIN SELECT RAISE(ABORT, 'no'); END"},
                               "no", [&] { return undo("return", "b1"); });
}

}  // namespace
