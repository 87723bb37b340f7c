#pragma once

#include <string_view>

namespace orv::trade {

// How the shop pays a vendor: bank transfer, cheque, cash or UPI.
inline bool is_vendor_payment_mode(std::string_view mode) {
  return mode == "bank_transfer" || mode == "cheque" || mode == "cash" || mode == "upi";
}

}  // namespace orv::trade
