#pragma once

#include <optional>
#include <string>

#include "bills/fields.hpp"
#include "db/connection.hpp"

namespace orv::bills {

// What the customer paid for a bill itself: every payment on it (its own and collections made
// later), less what went to the customer's older bills or was kept as advance, between 0 and
// the bill's total. The advance applied counts: it is money of the customer's too.
double received_for_bill(const std::optional<std::string>& payments, double total, double advance_added,
                         double dues_paid);

struct BillMoney {
  double received = 0;      // received_for_bill
  double advance_used = 0;  // the part of it taken from the customer's advance
};

// Money going back to the customer: first the advance the bill used, then the rest.
struct MoneyBack {
  double advance = 0;
  double money = 0;
  double total() const { return advance + money; }
};

// What undoing the whole bill gives back: what it received, less what earlier returns of some
// of its lines gave back already.
MoneyBack money_back(db::Connection& conn, const std::string& bill_id, const BillMoney& bill);

// Up to `amount` of what is left to give back, the advance first.
MoneyBack money_back_up_to(db::Connection& conn, const std::string& bill_id, const BillMoney& bill, double amount);

// How the customer takes the money back: "refund" (paid out in `mode`) or "advance" (kept as the
// customer's advance). Read from `settlement` and `refundMode` of `data`: "refund" and "Cash" when
// missing; anything else is refused with a VALIDATION_ERROR.
struct SettleChoice {
  std::string settlement = "refund";
  std::string mode = "Cash";
};
SettleChoice read_settle_choice(const Json& data);

// Gives the money back and records it (when there is any): the advance restored to the customer,
// the rest paid out or added to the advance as chosen. `action` is "cancel", "return" or
// "delete". A bill without a customer can only be refunded.
struct GiveBack {
  std::string bill_id;
  std::string bill_number;
  std::optional<std::string> customer;
  std::string action;
  std::string user;
  std::optional<std::string> return_id;
};
void give_money_back(db::Connection& conn, const GiveBack& g, const MoneyBack& back, const SettleChoice& choice);

}  // namespace orv::bills
