#pragma once

// Texts of the girvi, scheme and credit collection commands, shown to staff unchanged.
// Texts with {} are fmt templates.
namespace orv::finance::msg {

inline constexpr const char* kInvalidSession = "UNAUTHORIZED_IPC_CALL: Invalid or expired session token.";

// Girvi repayments.
inline constexpr const char* kDenyGirviPayment =
    "UNAUTHORIZED_IPC_CALL: You do not have permission to record girvi payments.";
inline constexpr const char* kLoanNotFound = "Loan not found";
inline constexpr const char* kLoanClosed = "This loan is already closed.";
inline constexpr const char* kInvalidGirviAmount = "Please enter a valid amount";
inline constexpr const char* kPartsDoNotAddUp =
    "VALIDATION_ERROR: The interest and principal parts must add up to the amount.";
inline constexpr const char* kPrincipalAboveOwed =
    "VALIDATION_ERROR: The principal part is more than the ₹{} still owed.";
inline constexpr const char* kLoanPaymentsUnreadable =
    "VALIDATION_ERROR: The stored payments of this loan cannot be read.";

// Scheme instalments and redemption.
inline constexpr const char* kDenyInstalment =
    "UNAUTHORIZED_IPC_CALL: You do not have permission to collect scheme instalments.";
inline constexpr const char* kDenyRedeem = "UNAUTHORIZED_IPC_CALL: You do not have permission to redeem schemes.";
inline constexpr const char* kEnrollmentNotFound = "Enrollment not found";
inline constexpr const char* kSchemeNotFound = "Scheme template not found";
inline constexpr const char* kNotCollecting = "This enrollment is not collecting instalments ({}).";
inline constexpr const char* kMonthAlreadyPaid = "Month {} is already paid.";
inline constexpr const char* kNextMonthIs = "VALIDATION_ERROR: The next instalment is month {}.";
inline constexpr const char* kAllInstalmentsPaid = "All {} instalments are already paid.";
inline constexpr const char* kChooseSchemeMode = "VALIDATION_ERROR: Choose a payment mode.";
inline constexpr const char* kInstalmentsUnreadable =
    "VALIDATION_ERROR: The stored instalments of this enrollment cannot be read.";
inline constexpr const char* kOnlyMatureRedeems = "Only a matured scheme can be redeemed.";
inline constexpr const char* kAlreadyRedeemed = "This scheme was already redeemed.";
inline constexpr const char* kSchemeCustomerNotFound = "Customer not found";

// Credit collections.
inline constexpr const char* kDenyCollect =
    "UNAUTHORIZED_IPC_CALL: You do not have permission to collect credit payments.";
inline constexpr const char* kCustomerNotFound = "Customer not found";
inline constexpr const char* kInvalidCollectAmount = "Enter a valid payment amount.";
inline constexpr const char* kAboveOutstanding = "Amount exceeds the outstanding balance.";
inline constexpr const char* kChooseCollectMode = "VALIDATION_ERROR: Choose a payment mode.";
inline constexpr const char* kNotADate = "VALIDATION_ERROR: The date is not a date.";

}  // namespace orv::finance::msg
