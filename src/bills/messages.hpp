#pragma once

// Texts of the bill, old-metal, stock and challan commands, shown to staff unchanged.
// Texts with {} are fmt templates.
namespace orv::bills::msg {

// Sessions and permissions.
inline constexpr const char* kUnauthorized = "Unauthorized";
inline constexpr const char* kInvalidSession = "UNAUTHORIZED_IPC_CALL: Invalid or expired session token.";
inline constexpr const char* kInvalidItemSession = "Unauthorized: Invalid session token";
inline constexpr const char* kLogInAgain = "Please log in again.";
inline constexpr const char* kDenyBills = "UNAUTHORIZED_IPC_CALL: You do not have permission to {} bills.";
inline constexpr const char* kDenyDeleteOrCancel =
    "UNAUTHORIZED_IPC_CALL: You do not have permission to delete or cancel bills.";
inline constexpr const char* kDenyReturns = "UNAUTHORIZED_IPC_CALL: You do not have permission to process returns.";
inline constexpr const char* kDenyDuplicate = "UNAUTHORIZED_IPC_CALL: You do not have permission to duplicate bills.";
inline constexpr const char* kDenyUrdPurchase =
    "UNAUTHORIZED_IPC_CALL: You do not have permission to record URD purchases.";
inline constexpr const char* kDenyUrdStatus = "UNAUTHORIZED_IPC_CALL: You do not have permission to update URD stock.";
inline constexpr const char* kDenyMoveStock = "UNAUTHORIZED_IPC_CALL: You do not have permission to move stock.";
inline constexpr const char* kDenyChallan =
    "UNAUTHORIZED_IPC_CALL: You do not have permission to generate Delivery Challans.";
inline constexpr const char* kDenyDeleteItem =
    "UNAUTHORIZED_IPC_CALL: You do not have permission to delete inventory items.";

// What the engine's "no row" reads as when a command expected one.
inline constexpr const char* kNoRows = "Query returned no rows";

// Saving a bill.
inline constexpr const char* kBillSaved = "Bill securely saved";
inline constexpr const char* kBillInsertError = "Bill Insert Error: ";
inline constexpr const char* kBillNotFoundPrefix = "Bill not found: ";
inline constexpr const char* kBillUpdateError = "Bill Update Error: ";
inline constexpr const char* kBillEditLogError = "Bill Edit Log Error: ";
inline constexpr const char* kDefaultEditReason = "Edited via billing screen";
inline constexpr const char* kTextTooDeep = "VALIDATION_ERROR: {} nests more than 64 levels deep.";
inline constexpr const char* kUrdLocked =
    "URD_LOCKED: old-metal articles of this bill were already moved to stock or melted. Adjust them in the URD "
    "Register first.";
inline constexpr const char* kUrdUpdateError = "URD update error: ";
inline constexpr const char* kUrdInsertError = "URD insert error: ";
inline constexpr const char* kNoLongerInStock =
    "CONCURRENCY_ERROR: Item {} is no longer in stock (current status: {}).";

// Payments of a sale: cash limit, credit limit, advance and older dues.
inline constexpr const char* kCashReceiptBlock =
    "COMPLIANCE_BLOCK: cash of ₹2,00,000 or more cannot be received for one bill (Income Tax Act §269ST). Take the "
    "rest by UPI, card, cheque or bank transfer.";
inline constexpr const char* kCreditLimit =
    "VALIDATION_ERROR: credit limit exceeded; an admin must authorise this bill.";
inline constexpr const char* kNotRupees = "VALIDATION_ERROR: {} must be a number of rupees, 0 or more.";
inline constexpr const char* kAdvanceUsedMismatch =
    "VALIDATION_ERROR: advanceUsed must equal the sum of the payments marked isAdvanceCredit.";
inline constexpr const char* kAdvanceAboveBalance =
    "VALIDATION_ERROR: the advance used is more than the customer's advance balance.";
inline constexpr const char* kSettlementNeedsCustomer =
    "VALIDATION_ERROR: an advance or a payment toward older dues needs a customer.";
inline constexpr const char* kDuesAboveOwed =
    "VALIDATION_ERROR: the payment toward older dues is more than the customer owes on other bills.";
inline constexpr const char* kDuesOnEdit =
    "VALIDATION_ERROR: an edited bill cannot take money toward older dues; collect it in Credit Payments.";
inline constexpr const char* kPaidWithBill = "Paid with bill {}";

// What a bill's figures must be.
inline constexpr const char* kBadId = "VALIDATION_ERROR: {} must be 1 to 64 letters, digits, _ or -.";
inline constexpr const char* kBadBillNumber = "VALIDATION_ERROR: {} must be 1 to 16 letters, digits, / or -.";
inline constexpr const char* kBeyondAnyBill = "VALIDATION_ERROR: {} is more than any bill can be.";
inline constexpr const char* kDiscountAboveSubtotal = "VALIDATION_ERROR: {} is more than the subtotal.";
inline constexpr const char* kBadExchange = "VALIDATION_ERROR: {} holds an entry whose value is not a number of rupees.";
inline constexpr const char* kTotalDisagrees =
    "VALIDATION_ERROR: {} does not agree with subtotal, discount and tax.";
inline constexpr const char* kBadPayment = "VALIDATION_ERROR: {} must each have an amount above 0.";
inline constexpr const char* kPaidBeyondBill =
    "VALIDATION_ERROR: {} beyond the bill must go to older dues (duesPaid) or the advance (advanceAdded).";
inline constexpr const char* kBalanceDisagrees = "VALIDATION_ERROR: {} does not agree with the total and the payments.";

// Returning, cancelling, deleting and duplicating a bill.
inline constexpr const char* kBillNotFound = "Bill not found";
inline constexpr const char* kAlreadyCancelledReturn = "Bill {} was already cancelled.";
inline constexpr const char* kAlreadyReturned = "Bill {} was already returned.";
inline constexpr const char* kReturnProcessed = "Return processed and loyalty points reversed securely";
inline constexpr const char* kReturnedNote = "Returned";
inline constexpr const char* kDraftNotCancellable = "A draft is not a real bill — delete it instead.";
inline constexpr const char* kAlreadyCancelled = "Bill {} is already cancelled.";
inline constexpr const char* kDefaultCancelReason = "Bill cancelled";
inline constexpr const char* kBillCancelled = "Bill {} cancelled.";
inline constexpr const char* kDefaultDeleteReason = "Bill deleted";
inline constexpr const char* kBillDeleted = "Bill {} deleted. Its number is free for the next bill.";
inline constexpr const char* kOriginalNotFound = "Original bill not found";
inline constexpr const char* kSkuAlreadySold =
    "VALIDATION_ERROR: Item SKU {} is already marked as 'sold'. Cannot duplicate this bill directly.";
inline constexpr const char* kDuplicateInitiated = "Duplicate action initiated";
inline constexpr const char* kReadyToDuplicate = "Validation passed. Ready to duplicate.";
inline constexpr const char* kBadSettlement = "VALIDATION_ERROR: settlement must be \"refund\" or \"advance\".";
inline constexpr const char* kBadRefundMode =
    "VALIDATION_ERROR: refundMode must be Cash, UPI, Card, Cheque or NEFT/RTGS.";
inline constexpr const char* kAdvanceNeedsCustomer =
    "VALIDATION_ERROR: this bill has no customer; its money can only be refunded.";
inline constexpr const char* kReturnLines =
    "VALIDATION_ERROR: lines must list ids of lines on this bill that were not returned yet.";
inline constexpr const char* kNothingToReturn = "VALIDATION_ERROR: every line of bill {} was returned already.";
inline constexpr const char* kNotEditable =
    "VALIDATION_ERROR: Bill {} was cancelled or goods of it were returned; it can no longer be edited.";

// Old-metal purchases.
inline constexpr const char* kDateRequired = "VALIDATION_ERROR: purchase date is required.";
inline constexpr const char* kSellerRequired =
    "VALIDATION_ERROR: the seller must be a saved customer (identity trail).";
inline constexpr const char* kPaymentMode = "VALIDATION_ERROR: payment mode must be cash or bank.";
inline constexpr const char* kWeightAndRate = "VALIDATION_ERROR: weight and rate must be positive.";
inline constexpr const char* kCashBlock =
    "COMPLIANCE_BLOCK: cash payout of ₹2,00,000 or more is barred by Income-tax §269ST. Use bank transfer.";
inline constexpr const char* kUrdNotFound = "URD record not found";
inline constexpr const char* kInvalidTransition = "INVALID_TRANSITION: cannot move URD record from '{}' to '{}'.";
inline constexpr const char* kUrdStatusUpdated = "URD status updated";

// Stock, SKUs and photos.
inline constexpr const char* kStockMoved = "Stock moved successfully";
inline constexpr const char* kAlreadyInTarget = "Item is already in target status";
inline constexpr const char* kItemDeleted = "Item securely deleted";
inline constexpr const char* kInvalidItemId = "Invalid item id";
inline constexpr const char* kDenyItemPhoto = "UNAUTHORIZED_IPC_CALL: You do not have permission to change item photos.";
inline constexpr const char* kPhotoTooLarge = "The photo is too large: at most 10 MB.";
inline constexpr const char* kPhotoFolderFailed = "Failed to create photos directory: ";
inline constexpr const char* kInvalidFileData = "Invalid file data: ";
inline constexpr const char* kWriteFailed = "Failed to write file: ";

// Importing stock pieces in batches.
inline constexpr const char* kDenyImportItems =
    "UNAUTHORIZED_IPC_CALL: You do not have permission to add inventory items.";
inline constexpr const char* kImportTooMany = "VALIDATION_ERROR: send at most {} items per call.";
inline constexpr const char* kImportNotAnItem = "The row holds no item.";
inline constexpr const char* kImportNotANumber = "{} is not a number.";
inline constexpr const char* kImportNegative = "{} cannot be negative.";
inline constexpr const char* kImportTooLong = "{} is longer than {} characters.";
inline constexpr const char* kImportSkuUsed = "SKU {} is already used by {}.";
inline constexpr const char* kImportBarcodeUsed = "Barcode {} is already used by {}.";
inline constexpr const char* kHuidFormat = "A HUID is six letters and digits, for example AB1234.";

// Delivery challans.
inline constexpr const char* kChallanNeedsItems = "VALIDATION_ERROR: the challan needs a list of items.";
inline constexpr const char* kChallanInsertError = "DC Insert Error: ";
inline constexpr const char* kChallanPieceNotInStock = "VALIDATION_ERROR: {} is not in stock.";
inline constexpr const char* kChallanSaved = "Delivery Challan securely saved and stock updated";
inline constexpr const char* kChallanIssued = "Delivery Challan Issued";

}  // namespace orv::bills::msg
