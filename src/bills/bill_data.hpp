#pragma once

#include <optional>
#include <string>

#include "bills/fields.hpp"

namespace orv::bills {

// The bill document as `secure_save_bill` reads it from `billData`: a missing key or a value of
// another JSON type takes the default. Amounts are stored as sent; nothing is recomputed.
struct BillData {
  std::string id;
  bool is_update = false;
  std::string bill_number;
  std::string bill_type = "GST Invoice";
  std::string customer_id;                  // as sent
  std::optional<std::string> customer;      // what is stored: nothing when blank
  std::optional<std::string> sales_person;  // nothing when blank
  std::string status = "final";
  std::string now;
  std::string date;
  std::string items = "[]";
  double subtotal = 0, discount_amount = 0, cgst = 0, sgst = 0, igst = 0, total = 0, balance_due = 0;
  std::string payments = "[]";
  std::string old_gold_exchange;
  std::string notes;
  std::string edit_reason;

  bool is_final() const { return status == "final"; }
  bool is_estimate() const { return bill_type == "Estimate"; }
};

BillData read_bill_data(const Json& bill_data);

}  // namespace orv::bills
