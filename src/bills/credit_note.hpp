#pragma once

#include <optional>
#include <set>
#include <string>

#include "bills/fields.hpp"
#include "db/connection.hpp"

namespace orv::bills {

// A stored bill's figures that a return is valued from.
struct ReturnedBill {
  std::string id;
  std::string number;
  std::string type;
  std::string date;
  std::optional<std::string> customer;
  double subtotal = 0, discount = 0, cgst = 0, sgst = 0, igst = 0;
};
ReturnedBill returned_bill(db::Connection& conn, const std::string& bill_id);

// The value of goods brought back: their taxable value and each tax.
struct ReturnValue {
  double taxable = 0, cgst = 0, sgst = 0, igst = 0;
  double total() const { return taxable + cgst + sgst + igst; }
};

// The whole bill's value: its subtotal after discount and its taxes as stored.
ReturnValue whole_bill_value(const ReturnedBill& bill);

// The value of some lines: their share of the bill's subtotal (by `totalValue`) of its discounted
// subtotal and of each tax. A bill whose subtotal is 0 gives 0.
ReturnValue lines_value(const ReturnedBill& bill, const Json& lines);

// What earlier returns of the bill took back: the ids of their lines and their value.
struct EarlierReturns {
  std::set<std::string> line_ids;
  ReturnValue value;
  bool any = false;
};
EarlierReturns earlier_returns(db::Connection& conn, const std::string& bill_id);

// Records a return of `lines` (whole or not) in the bill's transaction; a GST invoice's return
// takes the next credit note number ("CN-" and a running number). Answers the row's id and the
// credit note number (empty when none).
struct RecordedReturn {
  std::string id;
  std::string credit_note_number;
};
RecordedReturn record_return(db::Connection& conn, const ReturnedBill& bill, const Json& lines, bool whole,
                             const ReturnValue& value, const std::string& reason, const std::string& user);

// A recorded return as its credit note shows it: number, date, the invoice it credits, the buyer,
// the lines and the value with each tax.
Json credit_note_json(db::Connection& conn, const std::string& return_id);

// The next credit note number.
std::string next_credit_note_number(db::Connection& conn);

}  // namespace orv::bills
