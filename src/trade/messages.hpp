#pragma once

// Texts of the purchase, vendor payment, karigar and repair commands, shown to staff unchanged.
// Texts with {} are fmt templates.
namespace orv::trade::msg {

inline constexpr const char* kInvalidSession = "UNAUTHORIZED_IPC_CALL: Invalid or expired session token.";

// Field checks: a number of 0 or more, and not beyond what the shop could mean.
inline constexpr const char* kNotANumber = "VALIDATION_ERROR: {} must be a number of 0 or more.";
inline constexpr const char* kAboveLimit = "VALIDATION_ERROR: {} must be at most {}.";

// Purchase bills.
inline constexpr const char* kDenyPurchaseBill =
    "UNAUTHORIZED_IPC_CALL: You do not have permission to log purchase bills.";
inline constexpr const char* kSelectVendor = "Please select a vendor";
inline constexpr const char* kNoItems = "VALIDATION_ERROR: Add at least one item to the bill.";
inline constexpr const char* kTooManyItems = "VALIDATION_ERROR: A purchase bill can have at most {} items.";
inline constexpr const char* kItemNeedsDescription = "All items must have a description";
inline constexpr const char* kNeedInvoiceNumber = "Enter the vendor's invoice number.";
inline constexpr const char* kInvoiceTaken = "Invoice {} from this vendor is already entered.";
inline constexpr const char* kNeedInvoiceDate = "VALIDATION_ERROR: Enter the invoice date.";
inline constexpr const char* kPaymentAboveTotal = "VALIDATION_ERROR: The payment is more than the bill's total.";
inline constexpr const char* kChoosePaymentMode = "VALIDATION_ERROR: Choose a payment mode.";
inline constexpr const char* kInitialPaymentNote = "Initial Payment";

// Vendor payments.
inline constexpr const char* kDenyVendorPayment = "UNAUTHORIZED_IPC_CALL: You do not have permission to pay vendors.";
inline constexpr const char* kPurchaseBillNotFound = "Purchase bill not found";
inline constexpr const char* kInvalidVendorAmount = "VALIDATION_ERROR: Please enter a valid amount (Max: ₹{})";
inline constexpr const char* kBillPaymentsUnreadable =
    "VALIDATION_ERROR: The stored payments of this bill cannot be read.";

// Karigar jobs.
inline constexpr const char* kDenyReceiveJob =
    "UNAUTHORIZED_IPC_CALL: You do not have permission to receive karigar work.";
inline constexpr const char* kJobNotFound = "Job not found";
inline constexpr const char* kJobAlreadyReceived = "This job is already received.";
inline constexpr const char* kReceivedAboveIssued = "Warning: Received weight is greater than issued weight!";

// Repairs.
inline constexpr const char* kDenyRepairStatus =
    "UNAUTHORIZED_IPC_CALL: You do not have permission to update repair tickets.";
inline constexpr const char* kRepairNotFound = "Repair not found";
inline constexpr const char* kUnknownStage = "INVALID_TRANSITION: Unknown stage {}.";
inline constexpr const char* kAlreadyAtStage = "INVALID_TRANSITION: The repair is already {}.";
inline constexpr const char* kDeliveredIsFinal = "INVALID_TRANSITION: A delivered repair cannot change stage.";

// Field names used in the checks above.
inline constexpr const char* kFieldQuantity = "Quantity";
inline constexpr const char* kFieldWeight = "Weight (g)";
inline constexpr const char* kFieldRate = "Rate";
inline constexpr const char* kFieldInitialPayment = "Amount paid now";
inline constexpr const char* kFieldReceivedWeight = "Received weight";
inline constexpr const char* kFieldLabourCharge = "Labour charge";
inline constexpr const char* kFieldActualCost = "Final actual cost";

}  // namespace orv::trade::msg
