#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "bills/fields.hpp"
#include "db/connection.hpp"

namespace orv::bills {

// What a sale does to its customer's money besides the bill itself, in rupees.
struct Settlement {
  double advance_used = 0;   // taken off the advance: the payments marked isAdvanceCredit
  double advance_added = 0;  // paid above the total due, kept as advance
  double dues_paid = 0;      // paid above this bill's amount toward the customer's older bills

  bool any() const { return advance_used > 0 || advance_added > 0 || dues_paid > 0; }
};

// advanceUsed, advanceAdded and duesPaid of `billData`: a missing key or null is 0; anything but
// a finite number of 0 or more is refused (kNotRupees).
Settlement read_settlement(const Json& bill_data);

// The payments list (JSON text) as the save's checks read it; a text that is not a list has none.
struct PaymentsRead {
  double cash = 0;            // entries of type "Cash", the advance applied not counted
  double advance_credit = 0;  // entries marked isAdvanceCredit
  std::string mode;           // the type the other entries share, "Mixed" when they differ, empty when none
};
PaymentsRead read_payments(std::string_view payments);

// Cash of ₹2,00,000 or more for one bill (to the paisa).
bool cash_limit_reached(double cash);

// True when two amounts are the same to the paisa.
bool same_rupees(double a, double b);

// A stored bill as an edit finds it, before the edit changes it.
struct StoredBill {
  bool exists = false;
  std::optional<std::string> customer;
  double balance_due = 0;
  double advance_used = 0;
  double advance_added = 0;
  double dues_paid = 0;
  // Still a draft: it settled nothing yet, so finalising it may take money toward older dues.
  bool draft = false;
  std::string status;  // NULL read as "final"
  std::string bill_type;
  std::optional<std::string> items;
  std::optional<std::string> payments;
  std::int64_t points_awarded = 0;
  bool has_returns = false;  // goods came back from it (a return or a credit note)

  // Its last save booked stock: a final bill other than an estimate.
  bool booked_stock() const { return exists && status == "final" && bill_type != "Estimate"; }
};
StoredBill stored_bill(db::Connection& conn, const std::string& bill_id);

// The payments of an edited final bill: the edit's own entries, then the stored entries that others
// wrote (collections of dues, with `kind` "collection" or a `paidWithBillId`), which an edit keeps.
struct EditedPayments {
  std::string text;        // the list to store
  double own = 0;          // what the edit's own entries pay
  double collected = 0;    // what the kept entries paid
};
EditedPayments keep_collections(const std::optional<std::string>& stored, std::string_view sent);

// Gives back to `customer` the advance a bill took and takes back what it added. The balance is
// not clamped here: the settlement applied next does that (a stored advance spent since may leave
// it below 0 until then).
void undo_advance(db::Connection& conn, const std::string& customer, double used, double added);

// Applies a settlement to the stored balance: advance_balance = max(0, balance − used + added).
// Refuses (kAdvanceAboveBalance) a `used` above the balance.
void apply_advance(db::Connection& conn, const std::string& customer, double used, double added);

// The shop's credit limit per customer in rupees (0 or less: none): `maxCreditLimit` of the
// "credit_config" record; 50000 when there is no record, it is not JSON, or the key is not a number.
double credit_limit(db::Connection& conn);

// What the customer owes on their bills other than `bill_id` (drafts left out, as the desk reads
// previous dues).
double previous_dues(db::Connection& conn, const std::string& customer, const std::string& bill_id);

}  // namespace orv::bills
