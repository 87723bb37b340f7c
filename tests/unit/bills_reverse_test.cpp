/*
 * Runs the commands that cancel, delete or return a bill, and the read-only report of what depends
 * on it, then checks what they leave in the tables. A test usually stores a bill straight into the
 * database, sells pieces on its lines, sends a command through act and reads the rows back. A
 * snapshot taken before and after shows that a refusal or a report changed nothing. The central
 * rule is that a bill may give back only what it still holds: its own pieces, its own points, and
 * each of them once.
 */
#include <gtest/gtest.h>

#include "bills_support.hpp"

using namespace orv;
using ipc::Json;

namespace {

class BillReverse : public test::BillTest {
 protected:
  // Writes the row by SQL, so a test can start from states such as a NULL status or a negative
  // total. balance_due is fixed at 700, so a 0 seen later proves that the command cleared it. The
  // customer's own points are not touched: they stay at what add_customer gave until a command
  // changes them.
  void add_bill(const std::string& id, const std::string& number, const std::string& type,
                const std::optional<std::string>& status, const std::optional<std::string>& notes, double total = 2500,
                const std::string& customer = "", const std::string& items = "[]", const std::string& payments = "[]") {
    // points_awarded is worked out from the same parameters, so their order must not change. A GST
    // Invoice that is final or has no status, with a customer and a total of at least 1000, gets
    // the total divided by 1000 and cut to a whole number: 2500 gives 2. An empty customer is
    // bound as NULL, which makes the points 0.
    exec(
        "INSERT INTO bills (id, bill_number, bill_type, customer_id, date, items, total, balance_due, notes, status, "
        "payments, points_awarded) VALUES (?1, ?2, ?3, ?4, '2026-02-01', ?5, ?6, 700, ?7, ?8, ?9, CASE WHEN ?3 = "
        "'GST Invoice' AND COALESCE(?8, 'final') = 'final' AND ?4 IS NOT NULL AND ?6 >= 1000 THEN CAST(?6 / 1000 AS "
        "INTEGER) ELSE 0 END)",
        {id, number, type, customer.empty() ? db::Param(nullptr) : db::Param(customer), items, total,
         db::text_or_null(notes), db::text_or_null(status), payments});
  }

  // Lets one table of cases drive commands with different request shapes. A return carries its
  // bill id inside returnData and drops the reason; the other commands take both at the top level.
  ipc::Result act(const std::string& command, const std::string& bill_id, Json reason = nullptr,
                  const std::string& token = "") {
    // An empty token stands for the admin session, so a test of a bad session must pass some
    // non-empty text.
    const std::string t = token.empty() ? admin : token;
    if (command == "secure_process_return") {
      return call(command, {{"token", t}, {"returnData", {{"originalBillId", bill_id}, {"refundAmount", 5}}}});
    }
    return call(command, {{"token", t}, {"billId", bill_id}, {"reason", reason}});
  }

  // Gives a null Json when the bill is gone, which is what the cases for a deleted bill compare
  // with.
  Json bill_row(const std::string& id) {
    const auto r = query("SELECT bill_type, status, notes, balance_due FROM bills WHERE id = ?", {id});
    return r.empty() ? Json() : r[0];
  }
};

// A cancel keeps the bill type and adds its reason to the notes, while a return keeps the status
// and replaces both type and notes. Both clear the balance. A bill that is returned and then
// cancelled is refused a further return with the "cancelled" text, so that state is reported ahead
// of the type.
TEST_F(BillReverse, ReturnCancelAndDeleteFollowTheBillsStates) {
  struct Case {
    const char* command;
    const char* type;
    std::optional<std::string> status;
    std::optional<std::string> notes;
    Json reason;
    const char* answer;  // the answer text, or the error text
    // Not read when the command is refused; the snapshot comparison covers those cases.
    Json after;          // type, status, notes, balance after; null when the row is gone
  } cases[] = {
      {"secure_cancel_bill",
       "GST Invoice",
       "final",
       "Gift",
       nullptr,
       "Bill 101 cancelled.",
       {{"bill_type", "GST Invoice"},
        {"status", "cancelled"},
        {"notes", "Gift [CANCELLED: Bill cancelled]"},
        {"balance_due", 0.0}}},
      {"secure_cancel_bill",
       "GST Invoice",
       std::nullopt,
       std::nullopt,
       nullptr,
       "Bill 101 cancelled.",
       {{"bill_type", "GST Invoice"},
        {"status", "cancelled"},
        {"notes", "[CANCELLED: Bill cancelled]"},
        {"balance_due", 0.0}}},
      {"secure_cancel_bill",
       "returned",
       "final",
       "Returned",
       "Wrong size",
       "Bill 101 cancelled.",
       {{"bill_type", "returned"},
        {"status", "cancelled"},
        {"notes", "Returned [CANCELLED: Wrong size]"},
        {"balance_due", 0.0}}},
      {"secure_cancel_bill", "GST Invoice", "draft", "x", nullptr, "A draft is not a real bill — delete it instead.",
       nullptr},
      {"secure_cancel_bill", "GST Invoice", "cancelled", "x", nullptr, "Bill 101 is already cancelled.", nullptr},
      {"secure_process_return",
       "GST Invoice",
       "final",
       "Gift",
       nullptr,
       "Return processed and loyalty points reversed securely",
       {{"bill_type", "returned"}, {"status", "final"}, {"notes", "Returned"}, {"balance_due", 0.0}}},
      {"secure_process_return", "GST Invoice", "cancelled", "x", nullptr, "Bill 101 was already cancelled.", nullptr},
      {"secure_process_return", "returned", "final", "x", nullptr, "Bill 101 was already returned.", nullptr},
      {"secure_process_return", "returned", "cancelled", "x", nullptr, "Bill 101 was already cancelled.", nullptr},
      {"secure_delete_bill", "returned", "cancelled", "x", nullptr,
       "Bill 101 deleted. Its number is free for the next bill.", nullptr},
      {"secure_delete_bill", "GST Invoice", "draft", "x", nullptr,
       "Bill 101 deleted. Its number is free for the next bill.", nullptr},
  };
  // Gives each case its own bill id, while the bill number stays 101 because the expected texts
  // contain it.
  int n = 0;
  for (const auto& c : cases) {
    const std::string id = "bill" + std::to_string(++n);
    add_bill(id, "101", c.type, c.status, c.notes);
    const auto before = snapshot();
    const auto r = act(c.command, id, c.reason);
    const std::string label = std::string(c.command) + " on " + c.type + "/" + c.status.value_or("NULL");
    if (r.ok()) {
      // The answer may be a bare string, as it is for a delete, or an object with a message, so
      // both are brought down to the text.
      EXPECT_EQ(r.value().is_object() ? r.value()["message"] : r.value(), c.answer) << label;
      EXPECT_EQ(bill_row(id), c.after) << label;
    } else {
      EXPECT_EQ(r.error(), c.answer) << label;
      EXPECT_EQ(snapshot(), before) << label;
    }
    // Bill numbers are unique and each case inserts 101, so a bill left behind by a cancel or
    // return would make the next insert fail.
    exec("DELETE FROM bills");
    // A delete puts 101 on the list of free numbers; clearing it lets the next case start from the
    // same state.
    exec("DELETE FROM freed_bill_numbers");
  }
}

// c1 holds 1 point but b1 earned 2500 / 1000 = 2, so a plain subtraction would end at -1. c2 keeps
// 10 points through several bills that earned none, then loses 2 for b6.
TEST_F(BillReverse, PointsAreTakenBackButNeverBelowZero) {
  add_customer("c1", 1);
  add_customer("c2", 10);
  add_bill("b1", "101", "GST Invoice", "final", std::nullopt, 2500, "c1", R"([{"id": "l1", "name": "Ring"}])");
  add_item("p1", "GOL26-0001");
  // The line has neither a SKU nor a piece id, so this desk sale on line l1 is the only link
  // between p1 and the bill.
  desk_sale("p1", "l1");
  add_bill("b2", "102", "Estimate", "final", std::nullopt, 2500, "c2");
  add_bill("b3", "103", "GST Invoice", "final", std::nullopt, -5000, "c2");

  ASSERT_TRUE(act("secure_cancel_bill", "b1").ok());
  EXPECT_EQ(value("SELECT loyalty_points FROM customers WHERE id = 'c1'"), 0);

  // Bills that never earned points take none back: an estimate, a "sale" bill, a draft.
  add_bill("b4", "104", "sale", "final", std::nullopt, 3000, "c2");
  // Customer, type and a total of 4000 would be enough for 4 points; only the draft status keeps
  // points_awarded at 0.
  add_bill("b5", "DRAFT-0000AA01", "GST Invoice", "draft", std::nullopt, 4000, "c2");
  EXPECT_EQ(call("bill_dependencies", {{"token", admin}, {"billId", "b5"}}).value().at("loyaltyPoints"), 0);
  ASSERT_TRUE(act("secure_process_return", "b2").ok());
  ASSERT_TRUE(act("secure_cancel_bill", "b4").ok());
  ASSERT_TRUE(act("secure_delete_bill", "b5").ok());
  EXPECT_EQ(value("SELECT loyalty_points FROM customers WHERE id = 'c2'"), 10);
  ASSERT_TRUE(act("secure_cancel_bill", "b3").ok());  // a negative total takes nothing
  EXPECT_EQ(value("SELECT loyalty_points FROM customers WHERE id = 'c2'"), 10);

  // An invoice's points go back once: deleting it after its return takes none again, nor does
  // deleting a cancelled one.
  add_bill("b6", "106", "GST Invoice", "final", std::nullopt, 2000, "c2");
  // b6 earned 2000 / 1000 = 2, so the return takes c2 from 10 to 8, and the delete after it must
  // leave 8.
  ASSERT_TRUE(act("secure_process_return", "b6").ok());
  EXPECT_EQ(value("SELECT loyalty_points FROM customers WHERE id = 'c2'"), 8);
  ASSERT_TRUE(act("secure_delete_bill", "b6").ok());
  EXPECT_EQ(value("SELECT loyalty_points FROM customers WHERE id = 'c2'"), 8);
  // The cancelled bill's piece, sold again on the same line by the desk, is left as it is.
  EXPECT_EQ(item_status("p1"), "in_stock");
  // The second sale uses the same line id as the first, so the line id alone cannot tell whether
  // the cancelled bill still holds the piece.
  desk_sale("p1", "l1");
  // With 50 points a second deduction would show as 48. At 0 the lower limit would hide it.
  exec("UPDATE customers SET loyalty_points = 50 WHERE id = 'c1'");
  const auto moves = count("SELECT COUNT(*) FROM stock_movements");
  ASSERT_TRUE(act("secure_delete_bill", "b1").ok());
  EXPECT_EQ(value("SELECT loyalty_points FROM customers WHERE id = 'c1'"), 50);
  EXPECT_EQ(count("SELECT COUNT(*) FROM stock_movements"), moves);
  EXPECT_EQ(item_status("p1"), "sold");
}

// Each line is tied to a piece, or fails to be, in a different way. The report must name p1, p2
// and p8 as stock and list Bangle, Anklet and Stud as unregistered; l5 and l6 show up in neither
// list. The cancel that follows must then act on the same three pieces, so the two commands have
// to agree on what the bill holds.
TEST_F(BillReverse, TheReportListsExactlyThePiecesThisBillSold) {
  add_customer("c1", 3);
  // The SKU of l2 is in small letters with blanks around it, so it matches GOL26-0002 only when
  // case and outer blanks are ignored.
  const Json lines = Json::array({
      {{"id", "l1"}, {"name", "Ring"}},                               // desk sale of p1 on this line
      {{"id", "l2"}, {"name", "Chain"}, {"sku", " gol26-0002 "}},     // sold, no movement: found by SKU
      {{"id", "l3"}, {"name", "Bangle"}, {"sku", "GOL26-0003"}},      // sold on another bill
      {{"id", "l4"}, {"name", "Anklet"}},                             // sold here, back in stock since
      {{"id", "l5"}, {"name", "Ring again"}, {"sku", "GOL26-0001"}},  // the same piece as l1
      {{"id", "l6"}, {"name", "  "}, {"sku", "GOL26-0006"}},          // no name: passed over
      {{"id", "l7"}, {"name", "Stud"}},                               // sold here, returned, resold elsewhere
      {{"id", "l8"}, {"name", "Pendant"}, {"sku", "GOL26-0008"}},     // this bill's own save marked it
  });
  // One payment has text as its amount. The report counts all 3 payments but adds up only the
  // numbers: 1000 + 500.5 = 1500.5.
  add_bill("b1", "101", "GST Invoice", "final", "Gift", 2500, "c1", lines.dump(),
           R"([{"amount": 1000}, {"amount": "x"}, {"amount": 500.5}])");
  // p1, p3, p4 and p7 start in stock and are sold by the desk below; p2, p6 and p8 are stored as
  // sold from the start.
  add_item("p1", "GOL26-0001", "in_stock", "Ring");
  add_item("p2", "GOL26-0002", "sold", "Chain");
  add_item("p3", "GOL26-0003", "in_stock", "Bangle");
  add_item("p4", "GOL26-0004", "in_stock", "Anklet");
  add_item("p6", "GOL26-0006", "sold", "Nameless");
  add_item("p7", "GOL26-0007", "in_stock", "Stud");
  add_item("p8", "GOL26-0008", "sold", "Pendant");
  desk_sale("p1", "l1");
  // The SKU on l3 fits p3, but b1 has no line with this id, so the recorded sale outweighs the SKU
  // match.
  desk_sale("p3", "line-of-another-bill");
  desk_sale("p4", "l4");
  // p4 was sold on this bill's line but is no longer sold, so there is nothing left to put back.
  exec("UPDATE items SET status = 'in_stock' WHERE id = 'p4'");
  desk_sale("p7", "l7");
  // r7 records that p7 came back from b1 before it was sold again. s8 ties p8 to b1 by bill id,
  // with no desk sale on the line.
  exec(
      "INSERT INTO stock_movements (id, item_id, movement, ref_type, ref_id, from_status, to_status) VALUES "
      "('r7', 'p7', 'sale_return', 'bill', 'b1', 'sold', 'in_stock'), "
      "('s8', 'p8', 'sale_out', 'bill', 'b1', 'in_stock', 'sold')");
  exec("UPDATE items SET status = 'in_stock' WHERE id = 'p7'");
  // p7 ends up sold and has an old sale on line l7, so neither its status nor that sale is enough
  // to claim it for b1; the later return and resale decide.
  desk_sale("p7", "line-of-another-bill");
  // Two purchases hang on the bill, but only the one still in status received may be returned by
  // the cancel; the melted one must stay as it is.
  exec(
      "INSERT INTO urd_purchases (id, urd_number, bill_id, date, metal, purity, gross_weight, net_weight, "
      "rate_per_gram, amount, status) VALUES ('u1', 'URD-5', 'b1', 'd', 'Gold', '22K', 1, 1, 1, 1, 'received'), "
      "('u2', 'URD-6', 'b1', 'd', 'Gold', '22K', 1, 1, 1, 1, 'melted')");
  exec("INSERT INTO repairs (id, receipt_number, bill_id) VALUES ('r1', 'REP-1', 'b1')");
  exec(
      "INSERT INTO scheme_enrollments (id, scheme_id, status, adjusted_bill_id) VALUES ('s1', 'sch', 'redeemed', "
      "'b1')");
  exec("INSERT INTO bill_edits (id, bill_id) VALUES ('e1', 'b1'), ('e2', 'b1')");

  const auto before = snapshot();
  const auto report = call("bill_dependencies", {{"token", admin}, {"billId", "b1"}});
  ASSERT_TRUE(report.ok()) << report.error();
  EXPECT_EQ(snapshot(), before);
  Json got = report.value();
  ASSERT_EQ(got["lines"].size(), 8u);
  EXPECT_EQ(got["lines"][0], Json::parse(R"({"id": "l1", "name": "Ring", "value": 0.0, "returned": false})"));
  // With the lines checked and removed, the rest is compared as a whole, so a missing or
  // additional key in the report fails the test too.
  got.erase("lines");
  EXPECT_EQ(got, Json::parse(R"({
    "bill": {"number": "101", "type": "GST Invoice", "status": "final", "customer": "Customer c1",
             "total": 2500.0, "balanceDue": 700.0},
    "stockItems": [{"id": "p1", "name": "Ring", "sku": "GOL26-0001"},
                   {"id": "p2", "name": "Chain", "sku": "GOL26-0002"},
                   {"id": "p8", "name": "Pendant", "sku": "GOL26-0008"}],
    "unregisteredLines": ["Bangle", "Anklet", "Stud"],
    "urdPurchases": [{"ref": "URD-5", "status": "received"}, {"ref": "URD-6", "status": "melted"}],
    "loyaltyPoints": 2,
    "payments": {"count": 3, "amount": 1500.5},
    "repairs": ["REP-1"],
    "schemeEnrollments": 1,
    "editHistory": 2,
    "numberFreed": true,
    "advanceToRestore": 0.0,
    "moneyToSettle": 1500.5})"));

  // Cancelling puts back exactly those pieces and releases what referred to the bill.
  ASSERT_TRUE(act("secure_cancel_bill", "b1").ok());
  // p3 and p7 are held by another bill's line and p6 belongs to a line without a name, so all
  // three must stay sold.
  const std::pair<const char*, const char*> statuses[] = {{"p1", "in_stock"}, {"p2", "in_stock"}, {"p8", "in_stock"},
                                                          {"p3", "sold"},     {"p7", "sold"},     {"p6", "sold"}};
  for (const auto& [item, status] : statuses) EXPECT_EQ(item_status(item), status) << item;
  // Counts over all bills and pieces first, because the narrower query below would not notice a
  // fourth movement with other values.
  EXPECT_EQ(count("SELECT COUNT(*) FROM stock_movements WHERE movement = 'bill_cancellation'"), 3);
  EXPECT_EQ(query("SELECT item_id FROM stock_movements WHERE movement = 'bill_cancellation' AND ref_type = 'bill' AND "
                  "ref_id = 'b1' AND from_status = 'sold' AND to_status = 'in_stock' AND created_by = 'usr_admin' "
                  "ORDER BY item_id"),
            Json::parse(R"([{"item_id": "p1"}, {"item_id": "p2"}, {"item_id": "p8"}])"));
  EXPECT_EQ(
      query("SELECT urd_number, status FROM urd_purchases ORDER BY urd_number"),
      Json::parse(R"([{"urd_number": "URD-5", "status": "returned"}, {"urd_number": "URD-6", "status": "melted"}])"));
  // c1 began with 3 points and the bill earned 2, so 1 is left.
  EXPECT_EQ(value("SELECT loyalty_points FROM customers WHERE id = 'c1'"), 1);
  EXPECT_TRUE(value("SELECT bill_id FROM repairs").is_null());
  // Clearing the bill reference is not enough: the enrollment was redeemed against this bill and
  // has to become active again.
  EXPECT_EQ(query("SELECT adjusted_bill_id, status FROM scheme_enrollments"),
            Json::parse(R"([{"adjusted_bill_id": null, "status": "active"}])"));

  const auto audit = query("SELECT user_id, module, action, record_ref, before_state, after_state FROM audit_log");
  ASSERT_EQ(audit.size(), 1u);
  EXPECT_EQ(audit[0]["action"], "cancel");
  EXPECT_EQ(audit[0]["record_ref"], "101");
  // The audit row keeps the full report as it stood before the cancel. `got` is a copy, so
  // `report` still has the lines that were erased above.
  EXPECT_EQ(Json::parse(audit[0]["before_state"].get<std::string>()), report.value());
  // No reason was sent, so the default text is stored, the same one that goes into the notes.
  EXPECT_EQ(audit[0]["after_state"], R"({"reason":"Bill cancelled"})");
}

// The form of the number decides its series: EST-17 goes to EST and the plain digits 1042 go to
// INV, while the draft number and PUR-abc add no row to the list.
TEST_F(BillReverse, DeletingFreesNumbersThatHaveASeries) {
  struct Case {
    const char* number;
    Json freed;
  } cases[] = {
      {"EST-17", Json::parse(R"([{"bill_number": "EST-17", "series": "EST"}])")},
      {"1042", Json::parse(R"([{"bill_number": "1042", "series": "INV"}])")},
      {"DRAFT-3F2A9C01", Json::array()},
      {"PUR-abc", Json::array()},
  };
  for (const auto& c : cases) {
    add_bill("b1", c.number, "GST Invoice", "final", std::nullopt);
    exec("INSERT INTO bill_edits (id, bill_id) VALUES ('e1', 'b1')");
    exec(
        "INSERT INTO urd_purchases (id, urd_number, bill_id, date, metal, purity, gross_weight, net_weight, "
        "rate_per_gram, amount, status) VALUES ('u1', 'URD-1', 'b1', 'd', 'Gold', '22K', 1, 1, 1, 1, 'received')");
    const auto r = act("secure_delete_bill", "b1", "Typo");
    // error_text gives "(ok)" for a success, so a failure here prints the error itself.
    EXPECT_EQ(test::error_text(r), "(ok)");
    EXPECT_EQ(r.value(), std::string("Bill ") + c.number + " deleted. Its number is free for the next bill.");
    EXPECT_EQ(query("SELECT bill_number, series FROM freed_bill_numbers"), c.freed) << c.number;
    EXPECT_EQ(count("SELECT COUNT(*) FROM bills"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM bill_edits"), 0);
    EXPECT_EQ(value("SELECT status FROM urd_purchases WHERE bill_id = 'b1'"), "returned");  // the row stays
    // The audit log is not cleared between cases, so only its newest row belongs to this delete.
    EXPECT_EQ(value("SELECT after_state FROM audit_log ORDER BY rowid DESC LIMIT 1"), R"({"reason":"Typo"})");
    exec("DELETE FROM freed_bill_numbers");
    // The purchase outlives its bill, so it is removed here before the next case inserts u1 again.
    exec("DELETE FROM urd_purchases");
  }
}

// The cases form three groups: an unknown token, a session that lacks the right, and a session
// that has it but names a bill that does not exist. A return has its own refusal text.
TEST_F(BillReverse, TheCallerNeedsDeleteOnBilling) {
  add_bill("b1", "101", "GST Invoice", "final", std::nullopt);
  const std::string deleter = session_with_role("deleter");
  const std::string creator = session_with_role("creator");
  const char* bad_session = "UNAUTHORIZED_IPC_CALL: Invalid or expired session token.";
  const char* no_delete = "UNAUTHORIZED_IPC_CALL: You do not have permission to delete or cancel bills.";
  const char* no_return = "UNAUTHORIZED_IPC_CALL: You do not have permission to process returns.";
  struct Case {
    const char* command;
    std::string token;
    const char* bill;
    const char* error;
  } cases[] = {
      {"bill_dependencies", "nope", "b1", bad_session},
      {"secure_cancel_bill", "nope", "b1", bad_session},
      {"secure_delete_bill", "nope", "b1", bad_session},
      {"secure_process_return", "nope", "b1", bad_session},
      {"bill_dependencies", creator, "b1", no_delete},
      {"secure_cancel_bill", cashier, "b1", no_delete},
      {"secure_delete_bill", creator, "b1", no_delete},
      {"secure_process_return", cashier, "b1", no_return},
      {"bill_dependencies", deleter, "missing", "Bill not found"},
      {"secure_cancel_bill", deleter, "missing", "Bill not found"},
      {"secure_delete_bill", deleter, "missing", "Bill not found"},
      {"secure_process_return", deleter, "missing", "Bill not found"},
  };
  // One snapshot serves all the cases because none of them may write. The sessions are opened
  // before it, so they cannot show up as a change.
  const auto before = snapshot();
  for (const auto& c : cases)
    EXPECT_EQ(test::error_text(act(c.command, c.bill, nullptr, c.token)), c.error) << c.command;
  EXPECT_EQ(snapshot(), before);

  ASSERT_TRUE(act("secure_process_return", "b1", nullptr, deleter).ok());
  // A return is logged differently from a cancel: record_ref is the bill id, not its number,
  // before_state is an empty object and after_state is the returnData as sent. There is a single
  // row, so the refused calls above logged nothing.
  const auto audit = query("SELECT user_id, module, action, record_ref, before_state, after_state FROM audit_log");
  EXPECT_EQ(audit, Json::parse(R"([{"user_id": "usr_deleter", "module": "billing", "action": "delete",
    "record_ref": "b1", "before_state": "{}", "after_state": "{\"originalBillId\":\"b1\",\"refundAmount\":5}"}])"));
}

// The bill goes through a real save here, so the links between lines, pieces and movements are the
// ones the save writes itself.
TEST_F(BillReverse, PiecesTheSaveItselfSoldComeBackOnCancelDeleteAndReturn) {
  struct Case {
    const char* command;
    const char* movement;
  } cases[] = {
      {"secure_cancel_bill", "bill_cancellation"},
      {"secure_delete_bill", "bill_deletion_reversal"},
      {"secure_process_return", "sale_return"},
  };
  int n = 0;
  for (const auto& c : cases) {
    // Names the command in each failure message, which the checks inside the loop do not do
    // themselves.
    SCOPED_TRACE(c.command);
    const std::string id = "bill" + std::to_string(++n), ring = "ring" + std::to_string(n),
                      chain = "chain" + std::to_string(n);
    add_item(ring, "GOL26-1" + std::to_string(n), "in_stock", "Ring");
    add_item(chain, "GOL26-2" + std::to_string(n), "in_stock", "Chain");
    // Lines that came from stock carry only the piece's id; one has lost its name.
    const Json lines = Json::array({{{"id", "l1"}, {"name", "Ring"}, {"itemId", ring}},
                                    {{"id", "l2"}, {"name", " "}, {"itemId", chain}},
                                    {{"id", "l3"}, {"name", "Loose"}}});
    ASSERT_TRUE(save(bill(id, std::to_string(500 + n), 9000, {{"items", lines.dump()}})).ok());
    ASSERT_EQ(item_status(ring), "sold");

    // The name comes from the stock piece, not from the line, so the line with a blank name is
    // still listed as Chain.
    const auto report = call("bill_dependencies", {{"token", admin}, {"billId", id}});
    ASSERT_TRUE(report.ok()) << report.error();
    EXPECT_EQ(report.value()["stockItems"],
              Json::array({{{"id", ring}, {"name", "Ring"}, {"sku", "GOL26-1" + std::to_string(n)}},
                           {{"id", chain}, {"name", "Chain"}, {"sku", "GOL26-2" + std::to_string(n)}}}));
    // The save records Loose as a piece with status unregistered, and the report must not count
    // that as stock to put back.
    EXPECT_EQ(report.value()["unregisteredLines"], Json({"Loose"}));

    ASSERT_TRUE(act(c.command, id).ok());
    EXPECT_EQ(item_status(ring), "in_stock");
    EXPECT_EQ(item_status(chain), "in_stock");
    // One movement for each of the two stock pieces; Loose adds none of this kind.
    EXPECT_EQ(count("SELECT COUNT(*) FROM stock_movements WHERE ref_id = ? AND movement = ?", {id, c.movement}), 2);
  }
}

// Line l1 still has its first desk sale and its SKU still fits p1, yet bill A gave the piece back
// with the return. Deleting A afterwards must not pull it out of the later sale.
TEST_F(BillReverse, AReturnedPieceResoldElsewhereStaysSoldWhenTheBillIsUndoneAgain) {
  const Json lines = Json::array({{{"id", "l1"}, {"name", "Ring"}, {"sku", "GOL26-0001"}}});
  add_bill("A", "101", "GST Invoice", "final", std::nullopt, 2500, "", lines.dump());
  add_item("p1", "GOL26-0001");
  desk_sale("p1", "l1");
  ASSERT_TRUE(act("secure_process_return", "A").ok());
  EXPECT_EQ(item_status("p1"), "in_stock");
  desk_sale("p1", "line-on-bill-B");

  const auto report = call("bill_dependencies", {{"token", admin}, {"billId", "A"}});
  ASSERT_TRUE(report.ok());
  EXPECT_EQ(report.value()["stockItems"], Json::array());
  EXPECT_EQ(report.value()["unregisteredLines"], Json({"Ring"}));
  ASSERT_TRUE(act("secure_delete_bill", "A").ok());
  EXPECT_EQ(item_status("p1"), "sold");
}

}  // namespace
