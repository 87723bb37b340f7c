// What the bill save refuses from a careless or hostile caller: an edit of a stored bill without
// the right to edit, and JSON text nested deeper than anything reads back.
#include <gtest/gtest.h>

#include <fstream>

#include "bills_payment_support.hpp"

using namespace orv;
using ipc::Json;

namespace {

using BillHardening = test::BillPaymentTest;

std::string nested(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST_F(BillHardening, ChangingAStoredFinalBillNeedsEditAndKeepsItsFirstBiller) {
  const std::string creator = session_with_role("creator");
  const std::string editor = session_with_role("editor");
  ASSERT_TRUE(save(bill("b1", "501", 10000)).ok());
  ASSERT_TRUE(save(bill("d1", "DRAFT-0000AAAA", 2000, {{"status", "draft"}}), creator).ok());

  struct Case {
    const char* name;
    std::string token;
    Json data;
    const char* error;
  } cases[] = {
      {"a creator rewriting the owner's invoice", creator, bill("b1", "501", 1, {{"isUpdate", true}}),
       "UNAUTHORIZED_IPC_CALL: You do not have permission to edit bills."},
      {"a creator finalising a draft", creator, bill("d1", "502", 2000, {{"isUpdate", true}}), "(ok)"},
      {"an editor correcting the invoice", editor, bill("b1", "501", 9000, {{"isUpdate", true}}), "(ok)"},
  };
  for (const auto& c : cases) {
    const auto before = snapshot();
    EXPECT_EQ(test::error_text(save(c.data, c.token)), c.error) << c.name;
    if (std::string(c.error) != "(ok)") {
      EXPECT_EQ(snapshot(), before) << c.name;
    }
  }
  // The invoice still reads as billed by the owner; the edit history names the editor.
  EXPECT_EQ(value("SELECT billed_by_user_id FROM bills WHERE id = 'b1'"), "usr_admin");
  EXPECT_EQ(value("SELECT total FROM bills WHERE id = 'b1'"), 9000.0);
  EXPECT_EQ(value("SELECT edited_by FROM bill_edits WHERE bill_id = 'b1'"), "usr_editor");
  EXPECT_EQ(value("SELECT billed_by_user_id FROM bills WHERE id = 'd1'"), "usr_creator");

  // A cancelled bill is not edited back to life.
  ASSERT_TRUE(call("secure_cancel_bill", {{"token", admin}, {"billId", "b1"}}).ok());
  EXPECT_EQ(test::error_text(save(bill("b1", "501", 9000, {{"isUpdate", true}}))),
            "VALIDATION_ERROR: Bill 501 was cancelled or goods of it were returned; it can no longer be edited.");
}

TEST_F(BillHardening, JsonTextNestedTooDeepIsRefusedOnSaveAndUnreadableWhenStored) {
  add_customer("c1");
  // A field's usual content with a value nested inside it, `depth` deep in all.
  const auto deep = [](const std::string& field, std::size_t depth) {
    const std::string inner = nested(depth - 2);
    if (field == "items") return R"([{"name":"Ring","x":)" + inner + "}]";
    if (field == "payments") return R"([{"type":"UPI","amount":1000,"x":)" + inner + "}]";
    return R"([{"metal":"Gold","weight":1,"metalRate":100,"x":)" + inner + "}]";
  };
  int n = 0;
  for (const std::string field : {"items", "payments", "oldGoldExchange"}) {
    for (const std::size_t depth : {std::size_t{64}, std::size_t{65}, std::size_t{100000}}) {
      const std::string id = "b" + std::to_string(++n);
      const auto before = snapshot();
      Json extra = {{field, deep(field, depth)}, {"customerId", "c1"}};
      if (field == "payments") extra["balanceDue"] = 0;
      const auto r = save(bill(id, std::to_string(600 + n), 1000, extra));
      if (depth <= 64) {
        EXPECT_TRUE(r.ok()) << field << " " << depth << ": " << test::error_text(r);
      } else {
        EXPECT_EQ(test::error_text(r), "VALIDATION_ERROR: " + field + " nests more than 64 levels deep.") << depth;
        EXPECT_EQ(snapshot(), before);
      }
    }
  }

  // Text stored by an older version, 300,000 levels deep: read as unreadable, never followed down.
  exec("INSERT INTO bills (id, bill_number, bill_type, customer_id, date, items, total, balance_due, payments, "
       "old_gold_exchange, status) VALUES ('deep', '700', 'GST Invoice', 'c1', '2026-01-01', ?1, 5000, 5000, ?1, ?1, "
       "'final')",
       {nested(300000)});
  const auto report = call("bill_dependencies", {{"token", admin}, {"billId", "deep"}});
  ASSERT_TRUE(report.ok()) << report.error();
  EXPECT_EQ(report.value()["payments"], (Json{{"count", 0}, {"amount", 0}}));
  // Dues paid at the desk reach it: its payments start afresh with the collection.
  ASSERT_TRUE(save(sale("pay", "701", 1000, "c1", Json::array({pay("Cash", 6000)}), {{"duesPaid", 5000}})).ok());
  EXPECT_DOUBLE_EQ(balance("deep"), 0);
  EXPECT_EQ(Json::parse(value("SELECT payments FROM bills WHERE id = 'deep'").get<std::string>()).size(), 1u);
  ASSERT_TRUE(call("secure_cancel_bill", {{"token", admin}, {"billId", "deep"}}).ok());
}

TEST_F(BillHardening, FiguresThatCannotBeRightAreRefusedByName) {
  add_customer("c1");
  const auto v = [](const char* field, const std::string& rest) { return std::string("VALIDATION_ERROR: ") + field + rest; };
  const std::string not_rupees = " must be a number of rupees, 0 or more.";
  const Json exchange = Json::array({{{"metal", "Gold"}, {"purity", "22K"}, {"weight", 2}, {"metalRate", 6000}}});
  struct Case {
    const char* name;
    Json data;
    std::string error;
  } cases[] = {
      {"a negative total", bill("x", "801", -5000, {{"subtotal", 0}}), v("total", not_rupees)},
      {"a total sent as text", bill("x", "801", 100, {{"subtotal", 100}, {"total", "NaN"}}), v("total", not_rupees)},
      {"an infinite tax", bill("x", "801", 100, {{"subtotal", 100}, {"cgst", "Infinity"}}), v("cgst", not_rupees)},
      {"10^15", bill("x", "801", 1e15, {{"subtotal", 100}}), v("total", " is more than any bill can be.")},
      {"999,999 on a subtotal of 100", bill("x", "801", 999999, {{"subtotal", 100}}),
       v("total", " does not agree with subtotal, discount and tax.")},
      {"a discount above the subtotal", bill("x", "801", 0, {{"subtotal", 100}, {"discountAmount", 150}}),
       v("discountAmount", " is more than the subtotal.")},
      {"an exchange not taken off", bill("x", "801", 20000, {{"subtotal", 20000}, {"oldGoldExchange", exchange.dump()}}),
       v("total", " does not agree with subtotal, discount and tax.")},
      {"₹1,00,00,00,000 paid on ₹100",
       bill("x", "801", 100, {{"customerId", "c1"}, {"payments", Json::array({pay("UPI", 1e9)}).dump()}, {"balanceDue", 0}}),
       v("payments", " beyond the bill must go to older dues (duesPaid) or the advance (advanceAdded).")},
      {"a payment sent as text",
       bill("x", "801", 100, {{"payments", R"([{"type":"Cash","amount":"100"}])"}, {"balanceDue", 0}}),
       v("payments", " must each have an amount above 0.")},
      {"a negative cash entry taking cash under the limit",
       bill("x", "801", 300000, {{"payments", Json::array({pay("Cash", 250000), pay("Cash", -60000)}).dump()}}),
       "COMPLIANCE_BLOCK: cash of ₹2,00,000 or more cannot be received for one bill (Income Tax Act §269ST). Take the "
       "rest by UPI, card, cheque or bank transfer."},
      {"a negative entry", bill("x", "801", 300, {{"payments", Json::array({pay("UPI", -5)}).dump()}}),
       v("payments", " must each have an amount above 0.")},
      {"a balance below 0", bill("x", "801", 100, {{"balanceDue", -1}}), v("balanceDue", not_rupees)},
      {"a balance that does not follow", bill("x", "801", 100, {{"balanceDue", 40}}),
       v("balanceDue", " does not agree with the total and the payments.")},
      {"a number of 17 characters", bill("x", "12345678901234567", 100), v("billNumber", " must be 1 to 16 letters, digits, / or -.")},
      {"a number with a space", bill("x", "80 1", 100), v("billNumber", " must be 1 to 16 letters, digits, / or -.")},
      {"an empty number", bill("x", "", 100), v("billNumber", " must be 1 to 16 letters, digits, / or -.")},
      {"an empty id", bill("", "801", 100), v("id", " must be 1 to 64 letters, digits, _ or -.")},
  };
  for (const auto& c : cases) {
    const auto before = snapshot();
    EXPECT_EQ(test::error_text(save(c.data)), c.error) << c.name;
    EXPECT_EQ(snapshot(), before) << c.name;
  }

  // Cash however it is spelt counts toward the limit.
  const char* kCashBlock =
      "COMPLIANCE_BLOCK: cash of ₹2,00,000 or more cannot be received for one bill (Income Tax Act §269ST). Take the "
      "rest by UPI, card, cheque or bank transfer.";
  for (const char* spelling : {"cash", "Cash ", "CASH"}) {
    EXPECT_EQ(test::error_text(save(bill("x", "801", 300000,
                                         {{"payments", Json::array({pay(spelling, 100000), pay("Cash", 100000)}).dump()},
                                          {"balanceDue", 100000}}))),
              kCashBlock)
        << spelling;
  }

  // What the desk sends is taken: a bill with no tax, an exchange taken off, a number of 16, dues paid.
  older_bill("old", "c1", "2026-01-05", 500);
  const Json fine[] = {
      bill("ok1", "1234567890123456", 100),
      bill("ok2", "INV/25-26/7", 8000, {{"subtotal", 20000}, {"oldGoldExchange", exchange.dump()}}),
      bill("ok3", "803", 10301, {{"subtotal", 10000}, {"cgst", 150.25}, {"sgst", 150.25}}),
      sale("ok4", "804", 1000, "c1", Json::array({pay("UPI", 2000)}), {{"duesPaid", 500}, {"advanceAdded", 500}}),
  };
  for (const Json& data : fine) EXPECT_EQ(test::error_text(save(data)), "(ok)") << data["billNumber"];
}

// The desk's own bills, in both old-metal GST modes, are taken as they come; a total more than a
// rupee off is not.
TEST_F(BillHardening, TheDesksOwnBillsAgreeWithTheRule) {
  std::ifstream in(std::string(ORV_TEST_FIXTURES) + "/desk_bills.json");
  ASSERT_TRUE(in) << "fixture missing";
  const Json fixture = Json::parse(in);
  int n = 0;
  for (const Json& c : fixture.at("cases")) {
    Json exchange = Json::array();
    for (const Json& e : c.at("exchange")) {
      Json entry = e;
      entry["metal"] = "Gold";
      entry["purity"] = "22K";
      exchange.push_back(entry);
    }
    Json data = c.at("figures");
    data["oldGoldExchange"] = exchange.dump();
    data["balanceDue"] = data["total"];
    const std::string name = c.at("name");
    for (const double off : {0.0, 1.5, -1.5}) {
      Json changed = data;
      changed["total"] = std::max(0.0, data["total"].get<double>() + off);
      if (off != 0 && changed["total"] == data["total"]) continue;
      changed["balanceDue"] = changed["total"];
      ++n;
      const auto r = save(bill("d" + std::to_string(n), std::to_string(900 + n), 0, changed));
      EXPECT_EQ(test::error_text(r),
                off == 0 ? "(ok)" : "VALIDATION_ERROR: total does not agree with subtotal, discount and tax.")
          << name << " off by " << off;
    }
  }
}

}  // namespace
