/*
 * Works out how much of what a customer paid for a bill can still go back, and books it when it
 * does. received_for_bill sets the ceiling, money_back_up_to lowers it by what bill_refunds
 * already holds for the bill, and give_money_back adds the row that the next calculation will
 * subtract. No transaction is opened here, so the caller's must hold the calculation, the
 * customer's credit and the new row together.
 */
#include "bills/refunds.hpp"

#include <algorithm>
#include <array>

#include "bills/dues.hpp"
#include "bills/messages.hpp"
#include "core/error.hpp"
#include "core/uuid.hpp"
#include "db/bind.hpp"

namespace orv::bills {
namespace {

constexpr std::array<const char*, 5> kRefundModes = {"Cash", "UPI", "Card", "Cheque", "NEFT/RTGS"};

// What earlier returns of this bill gave back: the advance restored and the rest.
MoneyBack given_back(db::Connection& conn, const std::string& bill_id) {
  auto st = db::prepare(conn,
                        "SELECT COALESCE(SUM(advance_restored), 0), COALESCE(SUM(amount), 0) FROM bill_refunds "
                        "WHERE bill_id = ?1",
                        {bill_id});
  if (!st.step()) return {};
  return {st.column_double(0), st.column_double(1)};
}

}  // namespace

double received_for_bill(const std::optional<std::string>& payments, double total, double advance_added,
                         double dues_paid) {
  double paid = 0;
  const Json list = payments ? parse_json(*payments) : Json();
  if (list.is_array()) {
    for (const Json& entry : list) {
      const double amount = number_field(entry, "amount");
      // NaN or infinity would spoil the whole sum, and a negative entry does not lower it.
      if (std::isfinite(amount) && amount > 0) paid += amount;
    }
  }
  // Payments of 5000 and 3000 with 1000 kept as advance and 500 put to older dues leave 6500; on a
  // bill of 6000 that is cut to 6000. The inner max keeps the upper bound from falling below the
  // lower one, which clamp requires.
  const double received = paid - std::max(0.0, advance_added) - std::max(0.0, dues_paid);
  return to_paise(std::clamp(received, 0.0, std::max(0.0, total)));
}

MoneyBack money_back_up_to(db::Connection& conn, const std::string& bill_id, const BillMoney& bill, double amount) {
  // Received 1000 with 300 of it from the advance, and 50 advance plus 200 money given back
  // before: 750 is left. Asked for 400, it gives the remaining 250 of the advance and 150 as
  // money.
  const MoneyBack before = given_back(conn, bill_id);
  const double left = to_paise(std::max(0.0, bill.received - before.total()));
  const double back = to_paise(std::clamp(amount, 0.0, left));
  const double advance_left = to_paise(std::max(0.0, std::min(bill.advance_used, bill.received) - before.advance));
  const double advance = std::min(back, advance_left);
  return {advance, to_paise(back - advance)};
}

MoneyBack money_back(db::Connection& conn, const std::string& bill_id, const BillMoney& bill) {
  return money_back_up_to(conn, bill_id, bill, bill.received);
}

SettleChoice read_settle_choice(const Json& data) {
  SettleChoice c;
  if (!data.is_object()) return c;
  // An explicit null counts as missing and keeps the default.
  if (const auto it = data.find("settlement"); it != data.end() && !it->is_null()) {
    if (!it->is_string() || (*it != "refund" && *it != "advance")) throw CommandError(msg::kBadSettlement);
    c.settlement = it->get<std::string>();
  }
  if (const auto it = data.find("refundMode"); it != data.end() && !it->is_null()) {
    const std::string mode = it->is_string() ? it->get<std::string>() : "";
    if (std::find(kRefundModes.begin(), kRefundModes.end(), mode) == kRefundModes.end()) {
      throw CommandError(msg::kBadRefundMode);
    }
    c.mode = mode;
  }
  return c;
}

void give_money_back(db::Connection& conn, const GiveBack& g, const MoneyBack& back, const SettleChoice& choice) {
  // Written as a negation so that a NaN total also stops here, before anything is written.
  if (!(back.total() > 0)) return;
  const bool to_advance = choice.settlement == "advance";
  // The advance part goes back to the customer's balance even under "refund", so a bill without a
  // customer is refused for that part too.
  if (!g.customer && (back.advance > 0 || (to_advance && back.money > 0))) {
    throw CommandError(msg::kAdvanceNeedsCustomer);
  }
  // With 250 advance and 150 money, "refund" credits 250 and "advance" credits 400. The row below
  // keeps the two parts separate either way, because given_back sums them separately.
  const double credit = back.advance + (to_advance ? back.money : 0);
  if (credit > 0) {
    db::execute(conn,
                "UPDATE customers SET advance_balance = ROUND(COALESCE(advance_balance, 0) + ?1, 2) WHERE id = ?2",
                {credit, *g.customer});
  }
  db::execute(conn,
              "INSERT INTO bill_refunds (id, bill_id, bill_number, customer_id, action, settlement, mode, amount, "
              "advance_restored, return_id, date, created_by) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, "
              "strftime('%Y-%m-%dT%H:%M:%S', 'now', 'localtime'), ?11)",
              {new_uuid(), g.bill_id, g.bill_number, db::text_or_null(g.customer), g.action, choice.settlement,
               to_advance ? db::Param(nullptr) : db::Param(choice.mode), back.money, back.advance,
               db::text_or_null(g.return_id), g.user});
}

}  // namespace orv::bills
