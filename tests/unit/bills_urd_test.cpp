/*
 * Exercises old metal bought from customers: reading an entry, recording a purchase, numbering it
 * and moving it between statuses. Two tests call the entry readers directly; the others use a
 * fixture that sends save and status requests, then reads the purchase and audit rows back. A
 * purchase starts as "received" and its id is what the status request needs, so the status tests
 * buy first and move afterwards. Purchases and exchange entries on bills draw on one number
 * series, so the order of saves decides the expected numbers.
 */
#include <gtest/gtest.h>

#include "bills/old_metal.hpp"
#include "bills_support.hpp"

using namespace orv;
using ipc::Json;

namespace {

// Net weight is the weight less the deduction, the amount is net times rate, and only the fine
// weight uses the purity. The first case gives 50 less 2% = 49, then 49 × 0.916 = 44.884 fine and
// 49 × 6000 = 294000. "22 K" with a space is not recognised, so its fine weight equals the net. A
// missing or non-text metal becomes "Gold" while an empty one stays empty, and a weight given as
// text counts as 0.
TEST(BillOldMetal, EntryReaderComputesNetFineAndAmount) {
  struct Case {
    Json entry;
    const char* metal;
    double net, fine, amount;
  } cases[] = {
      {{{"metal", "Gold"}, {"purity", "22K"}, {"weight", 50}, {"deductionPercent", 2}, {"metalRate", 6000}},
       "Gold",
       49,
       44.884,
       294000},
      {{{"metal", "Gold"}, {"purity", "22 K"}, {"weight", 10}, {"metalRate", 100}}, "Gold", 10, 10, 1000},
      {{{"metal", "Silver"}, {"purity", "925 Silver"}, {"weight", 100.5}, {"metalRate", 80}},
       "Silver",
       100.5,
       92.9625,
       8040},
      {{{"purity", "24K"}, {"weight", 10}, {"deductionPercent", 10}, {"metalRate", 7000}}, "Gold", 9, 8.991, 63000},
      {{{"metal", ""}, {"purity", "18K"}, {"weight", 4}, {"metalRate", 5000}}, "", 4, 3, 20000},
      {{{"metal", 5}, {"purity", "999 Silver"}, {"weight", "50"}, {"metalRate", 90}}, "Gold", 0, 0, 0},
      {Json::array(), "Gold", 0, 0, 0},
  };
  for (const auto& c : cases) {
    const auto e = bills::old_metal_entry(c.entry);
    EXPECT_EQ(e.metal, c.metal) << c.entry;
    // Purity factors such as 0.916 have no exact binary form, so the results are compared within a
    // tolerance.
    EXPECT_NEAR(e.net_weight, c.net, 1e-9) << c.entry;
    EXPECT_NEAR(e.fine_weight, c.fine, 1e-9) << c.entry;
    EXPECT_NEAR(e.amount, c.amount, 1e-6) << c.entry;
  }
}

// An array gives one entry per element and a lone object counts as one entry. Blank text, other
// JSON values and text that is not JSON give none rather than an error.
TEST(BillOldMetal, ExchangeTextGivesEntries) {
  struct Case {
    const char* text;
    std::size_t entries;
  } cases[] = {{"", 0},
               {"  \n", 0},
               {"[{\"weight\": 1}, {\"weight\": 2}]", 2},
               {"{\"weight\": 1}", 1},
               {"42", 0},
               {"\"x\"", 0},
               {"not json", 0},
               {"[]", 0}};
  for (const auto& c : cases) EXPECT_EQ(bills::exchange_entries(c.text).size(), c.entries) << c.text;
}

class BillUrd : public test::BillTest {
 protected:
  // The defaults make a valid purchase worth 294000, paid by bank because that sum is too large
  // for cash. Keys in `extra` replace defaults, so a case names only what it changes.
  static Json purchase(Json extra = {}) {
    Json d = {{"customerId", "c1"}, {"date", "2026-03-01"}, {"paymentMode", "bank"}, {"now", "2026-03-01T10:00:00"},
              {"metal", "Gold"},    {"purity", "22K"},      {"weight", 50},          {"deductionPercent", 2},
              {"metalRate", 6000}};
    // Called without an argument, `extra` is null rather than an object and there is nothing to
    // merge.
    if (extra.is_object()) d.update(extra);
    return d;
  }

  ipc::Result buy(const Json& data, const std::string& token = "") {
    return call("secure_save_urd_purchase", {{"token", token.empty() ? admin : token}, {"urdData", data}});
  }

  ipc::Result move(const std::string& id, const std::string& status, const std::string& token = "") {
    return call("secure_update_urd_status",
                {{"token", token.empty() ? admin : token}, {"urdId", id}, {"newStatus", status}});
  }
};

// Several cases break two rules at once, and the error shows which is checked first: date, then
// customer, then payment mode, then weight and rate, then the cash limit. "Cash" fails because the
// mode must match exactly.
TEST_F(BillUrd, PurchasesAreCheckedInOrderBeforeAnythingIsWritten) {
  add_customer("c1");
  const char* cash_block =
      "COMPLIANCE_BLOCK: cash payout of ₹2,00,000 or more is barred by Income-tax §269ST. Use bank transfer.";
  struct Case {
    Json change;
    const char* error;
  } cases[] = {
      {{{"date", ""}, {"customerId", ""}}, "VALIDATION_ERROR: purchase date is required."},
      {{{"customerId", ""}, {"paymentMode", "card"}},
       "VALIDATION_ERROR: the seller must be a saved customer (identity trail)."},
      {{{"paymentMode", "Cash"}}, "VALIDATION_ERROR: payment mode must be cash or bank."},
      {{{"weight", 0}}, "VALIDATION_ERROR: weight and rate must be positive."},
      {{{"metalRate", -1}, {"paymentMode", "cash"}}, "VALIDATION_ERROR: weight and rate must be positive."},
      {{{"paymentMode", "cash"}}, cash_block},
      {{{"paymentMode", nullptr}}, cash_block},  // a missing mode counts as cash
      {{{"paymentMode", "cash"}, {"weight", 20}, {"deductionPercent", 0}, {"metalRate", 10000}}, cash_block},
  };
  const auto before = snapshot();
  for (const auto& c : cases) {
    Json data = purchase(c.change);
    // Merging can set a key but not remove one, so a null in the table marks the mode that has to
    // be left out.
    if (data["paymentMode"].is_null()) data.erase("paymentMode");
    EXPECT_EQ(test::error_text(buy(data)), c.error) << c.change;
  }
  // A refused purchase leaves no row behind, neither in the purchases nor in the audit log.
  EXPECT_EQ(snapshot(), before);

  // The limit itself is barred, since 20 × 10000 = 200000 was refused above, while 1 × 199999.99
  // in cash goes through.
  const auto under =
      buy(purchase({{"paymentMode", "cash"}, {"weight", 1}, {"deductionPercent", 0}, {"metalRate", 199999.99}}));
  ASSERT_TRUE(under.ok()) << under.error();
  EXPECT_EQ(under.value()["amount"], 199999.99);
}

// The PAN is preferred as identity, and one made of spaces counts as absent, so "c2" falls back to
// the Aadhaar digits. A customer with neither, or an id with no customer row, is still accepted
// with null identity columns.
TEST_F(BillUrd, APurchaseIsOneReceivedRowWithTheSellersIdentity) {
  add_customer("c1", 0, "ABCDE1234F", "9876");
  add_customer("c2", 0, "   ", "4321");
  add_customer("c3");
  struct Case {
    const char* customer;
    Json id_type, id_ref;
  } cases[] = {
      {"c1", "PAN", "ABCDE1234F"}, {"c2", "Aadhaar", "4321"}, {"c3", nullptr, nullptr}, {"unknown", nullptr, nullptr}};
  // Counts along with the series, which starts at URD-1 and rises by one with each purchase.
  int n = 0;
  for (const auto& c : cases) {
    const Json data = purchase({{"customerId", c.customer}});
    const auto r = buy(data);
    ASSERT_TRUE(r.ok()) << r.error();
    const std::string number = "URD-" + std::to_string(++n);
    EXPECT_EQ(r.value()["urdNumber"], number);
    EXPECT_EQ(r.value()["amount"], 294000.0);
    const auto row = query("SELECT * FROM urd_purchases WHERE id = ?", {r.value()["id"].get<std::string>()});
    ASSERT_EQ(row.size(), 1u);
    EXPECT_EQ(row[0]["urd_number"], number);
    EXPECT_TRUE(row[0]["bill_id"].is_null());
    EXPECT_EQ(row[0]["status"], "received");
    EXPECT_EQ(row[0]["payment_mode"], "bank");
    EXPECT_EQ(row[0]["seller_id_type"], c.id_type) << c.customer;
    EXPECT_EQ(row[0]["seller_id_ref"], c.id_ref) << c.customer;
    EXPECT_NEAR(row[0]["fine_weight"].get<double>(), 44.884, 1e-9);
    EXPECT_EQ(row[0]["created_by"], "usr_admin");
    EXPECT_EQ(row[0]["created_at"], "2026-03-01T10:00:00");
    EXPECT_EQ(row[0]["updated_at"], "2026-03-01T10:00:00");
    // Each purchase adds an audit row, so the newest by rowid belongs to the one just made. Its
    // `after_state` is compared with the text of the purchase as it was sent.
    const auto audit = query(
        "SELECT module, action, record_ref, before_state, after_state FROM audit_log "
        "ORDER BY rowid DESC LIMIT 1");
    EXPECT_EQ(audit[0], Json({{"module", "urd"},
                              {"action", "purchase"},
                              {"record_ref", number},
                              {"before_state", "{}"},
                              {"after_state", data.dump()}}));
  }
}

TEST_F(BillUrd, NumbersFollowTheHighestNumberNumerically) {
  add_customer("c1");
  // Takes URD-1 to URD-9, the point where text order and number order part.
  for (int i = 1; i <= 9; ++i) ASSERT_TRUE(buy(purchase()).ok());
  exec("UPDATE urd_purchases SET status = 'returned' WHERE urd_number = 'URD-9'");  // a returned number stays taken
  EXPECT_EQ(buy(purchase()).value()["urdNumber"], "URD-10");
  // As text "URD-9" sorts above "URD-10", so a highest number found that way would give URD-10 a
  // second time.
  EXPECT_EQ(buy(purchase()).value()["urdNumber"], "URD-11");
  // Exchange rows on bills share the series.
  const Json entry = Json::array({{{"weight", 1}, {"metalRate", 1}}});
  // The entry is worth 1 × 1 = 1, so the `bill` helper sets the subtotal to 10 + 1 = 11 to keep
  // the total of 10 consistent.
  const auto r = save(bill("b1", "1001", 10, {{"oldGoldExchange", entry.dump()}}));
  EXPECT_EQ(r.value()["urdNumbers"], Json({"URD-12"}));
}

// Staying at "received" is refused, unlike a stock move to the current status, which succeeds
// without writing. Status names must match exactly, so "Returned" is refused as well.
TEST_F(BillUrd, StatusesMoveOnlyAlongTheAllowedPaths) {
  add_customer("c1");
  struct Case {
    const char* from;
    const char* to;
    bool allowed;
  } cases[] = {
      {"received", "in_stock", true},  {"received", "returned", true},  {"received", "melted", false},
      {"received", "resold", false},   {"received", "received", false}, {"in_stock", "melted", true},
      {"in_stock", "resold", true},    {"in_stock", "returned", true},  {"in_stock", "received", false},
      {"melted", "in_stock", false},   {"resold", "returned", false},   {"returned", "received", false},
      {"returned", "in_stock", false}, {"received", "Returned", false},
  };
  for (const auto& c : cases) {
    const auto made = buy(purchase());
    ASSERT_TRUE(made.ok());
    const std::string id = made.value()["id"];
    // Setting the status directly reaches any starting point without walking the path, and adds no
    // audit row that could be mistaken for the move's own.
    exec("UPDATE urd_purchases SET status = ?1 WHERE id = ?2", {std::string(c.from), id});
    const auto r = move(id, c.to);
    const std::string label = std::string(c.from) + " → " + c.to;
    if (c.allowed) {
      EXPECT_EQ(test::error_text(r), "(ok)") << label;
      EXPECT_EQ(r.value(), "URD status updated");
      EXPECT_EQ(value("SELECT status FROM urd_purchases WHERE id = ?", {id}), c.to) << label;
      const auto audit = query(
          "SELECT action, record_ref, before_state, after_state FROM audit_log "
          "ORDER BY rowid DESC LIMIT 1");
      // The audit row refers to the URD number rather than the row id that the request used, and
      // holds only the status before and after.
      EXPECT_EQ(audit[0], Json({{"action", "status_change"},
                                {"record_ref", made.value()["urdNumber"]},
                                {"before_state", Json({{"status", c.from}}).dump()},
                                {"after_state", Json({{"status", c.to}}).dump()}}));
    } else {
      EXPECT_EQ(test::error_text(r),
                std::string("INVALID_TRANSITION: cannot move URD record from '") + c.from + "' to '" + c.to + "'.")
          << label;
      EXPECT_EQ(value("SELECT status FROM urd_purchases WHERE id = ?", {id}), c.from) << label;
    }
  }
  EXPECT_EQ(test::error_text(move("no-such-row", "in_stock")), "URD record not found");

  // The path received → in_stock → melted.
  const std::string id = buy(purchase()).value()["id"];
  // The refused jump leaves the record at "received", so the two allowed steps can follow on the
  // same row.
  EXPECT_EQ(test::error_text(move(id, "melted")),
            "INVALID_TRANSITION: cannot move URD record from 'received' to 'melted'.");
  EXPECT_TRUE(move(id, "in_stock").ok());
  EXPECT_TRUE(move(id, "melted").ok());
}

// Either of two permissions is enough for each action: recording takes URD manage or billing
// create, updating takes URD manage or inventory edit. An unknown token is turned away before
// permissions are considered.
TEST_F(BillUrd, PermissionsAndTheirAlternatives) {
  add_customer("c1");
  const std::string id = buy(purchase()).value()["id"];
  const std::string urd = session_with_role("urd");
  const std::string creator = session_with_role("creator");
  const std::string stock = session_with_role("stock");
  const char* no_record = "UNAUTHORIZED_IPC_CALL: You do not have permission to record URD purchases.";
  const char* no_update = "UNAUTHORIZED_IPC_CALL: You do not have permission to update URD stock.";
  struct Case {
    std::string token;
    const char* record;
    const char* update;
  } cases[] = {
      {"nope", "Unauthorized", "Unauthorized"},
      {cashier, no_record, no_update},
      {urd, "(ok)", "(ok)"},
      {creator, "(ok)", no_update},
      {stock, no_record, "(ok)"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(test::error_text(buy(purchase(), c.token)), c.record) << c.token;
    // An allowed move leaves the record "in_stock". Putting it back to "received" starts every
    // case from a status that may move there, so a refusal can only come from the session.
    exec("UPDATE urd_purchases SET status = 'received' WHERE id = ?1", {id});
    EXPECT_EQ(test::error_text(move(id, "in_stock", c.token)), c.update) << c.token;
  }
}

}  // namespace
