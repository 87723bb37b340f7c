#pragma once

#include "bills/bill_data.hpp"
#include "bills/fields.hpp"
#include "bills/settlement.hpp"

namespace orv::bills {

// The most a bill, a payment or any of its amounts can be, in rupees (₹1,000 crore).
inline constexpr double kMaxRupees = 1e10;

// The bill's final payable as the desk works it out: the subtotal less the discount, plus the
// taxes, less the old metal taken in, never below 0, in whole rupees (halves up).
double payable_of(double subtotal, double discount, double taxes, double exchange);

// Refuses, with a VALIDATION_ERROR naming the field, a bill whose stored figures cannot be right:
// an id or number of the wrong form, an amount that is not a finite number of rupees of 0 or more
// (or is beyond kMaxRupees), a discount above the subtotal, a total that does not follow from
// the subtotal, discount, taxes and exchange, a payment that is not a positive amount, money paid
// beyond the bill that neither older dues nor the advance take, or a balance that does not follow
// from the total and the payments. `settled_by_save` skips the last two for an edit of a final
// bill, whose balance the save works out itself.
void check_bill(const Json& bill_data, const BillData& b, const Settlement& s, bool settled_by_save);

}  // namespace orv::bills
