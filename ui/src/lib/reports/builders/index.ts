/** The report builders of the report screen (GSTR-1 has its own). */
export { buildCashBook } from './cashBook';
export { buildCashReceipts, REPORT_CASH_RECEIPTS } from './cashReceipts';
export { buildCustomerStatement, CUSTOMER_NOT_FOUND } from './customerStatement';
export { buildJobWork } from './jobWork';
export { buildOutstanding } from './outstanding';
export { buildPurchaseRegister } from './purchaseRegister';
export { buildSalesRegister, type SalesRegisterParams } from './salesRegister';
export { buildStockInHand } from './stockInHand';
export type { BuilderDeps, QueryFn } from './deps';
