#pragma once

#include <string>
#include <vector>

#include "bills/fields.hpp"
#include "db/connection.hpp"

namespace orv::bills {

// Money collected toward a customer's unpaid bills.
struct DuesCollection {
  std::string customer_id;
  double amount = 0;           // rupees, above 0
  std::string except_bill_id;  // a bill left out (the bill that brought the money); empty for none
  Json entry;                  // the payment entry written on each bill (its type, date, notes …);
                               // "amount" and "kind": "collection" are set per bill
  std::string now;             // the touched bills' updated_at
};

// One bill a collection reached, and how much of it.
struct AppliedDues {
  std::string bill_id;
  std::string bill_number;
  double amount = 0;
  double balance_due = 0;  // what the bill still owes after it
};

// Which unpaid bills a collection reaches. The desk's money toward older dues takes any bill of
// the customer; a collection at the credit counter only the bills that count in sales (sales and
// estimates, and old rows without a type).
enum class DuesScope { AnyBill, SaleBills };

// Spreads the collection over the customer's unpaid bills (balance above 0, neither draft nor
// cancelled; `except_bill_id` left out), oldest first (by date, then by when they were made): each
// takes what it still owes or what is left, its balance goes down by that and the entry, with that
// amount, is appended to its payments list (a list that is missing or unreadable starts afresh).
// Refuses with kDuesAboveOwed, changing nothing, when the amount is more than those bills owe
// together. Runs inside the caller's transaction; answers the bills reached, in order.
std::vector<AppliedDues> collect_oldest_dues_first(db::Connection& conn, const DuesCollection& c,
                                                   DuesScope scope = DuesScope::AnyBill);

// What those bills of `customer_id` (`except_bill_id` left out; empty for none) owe together, to the paisa.
double unpaid_dues_total(db::Connection& conn, const std::string& customer_id, const std::string& except_bill_id,
                         DuesScope scope = DuesScope::AnyBill);

// Rupees rounded to the paisa.
double to_paise(double rupees);

}  // namespace orv::bills
