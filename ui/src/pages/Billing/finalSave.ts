import { billData, saveTarget, urdNumbersOf, type BillData } from '../../lib/billSave';
import type { BillLine, ExchangeEntry } from '../../lib/computeLine';
import { billDateToTimestamp } from '../../lib/dates';
import { isDraftNumber, type BillCustomer } from '../../lib/paymentChecks';
import type { PaymentEntry } from '../../lib/payments';
import { settlement } from '../../lib/settlement';
import type { GstConfig } from '../../shell/settingsStore';
import {
  getBillDiscount,
  getFinalPayable,
  getGrandTotal,
  getGstSplit,
  getGstTotal,
  getOldGoldValue,
  getRoundOff,
  getSubtotal,
  type BillState,
} from '../../stores/billStore';
import type { DeskState } from './deskStore';

/** The final save of the bill in progress through `secure_save_bill`, and what the desk is told. */

/** What the invoice preview renders. */
export interface InvoiceSnapshot {
  id?: string;
  billNumber: string;
  date: string;
  items: BillLine[];
  subtotal: number;
  gstTotal: number;
  igstMode: boolean;
  /** The state code of the place of supply; none for the shop's own state. */
  placeOfSupply: string | null;
  grandTotal: number;
  oldGoldExchanges: ExchangeEntry[];
  oldGoldValue: number;
  /** On the desk it includes the previous balance. */
  finalPayable: number;
  isQuotation: boolean;
  customer: BillCustomer | null;
  previousBalance: number;
  discount: number;
  roundOff: number;
  payments: PaymentEntry[];
  amountPaid: number;
  balanceDue: number;
  notes: string;
}

/** The desk's snapshot of the bill in progress under a number. */
export function deskSnapshot(
  bill: BillState,
  gst: GstConfig,
  desk: Pick<DeskState, 'billType' | 'billDate' | 'notes'>,
  billNumber: string,
  previousBalance: number,
  now: Date,
): InvoiceSnapshot {
  return {
    billNumber,
    date: billDateToTimestamp(desk.billDate, now),
    items: bill.items,
    subtotal: getSubtotal(bill),
    gstTotal: getGstTotal(bill, gst),
    igstMode: bill.igstMode,
    placeOfSupply: bill.placeOfSupply,
    grandTotal: getGrandTotal(bill, gst),
    oldGoldExchanges: bill.oldGoldExchanges,
    oldGoldValue: getOldGoldValue(bill),
    finalPayable: getFinalPayable(bill, gst) + previousBalance,
    isQuotation: desk.billType === 'Estimate',
    customer: bill.selectedCustomer,
    previousBalance,
    discount: getBillDiscount(bill),
    roundOff: getRoundOff(bill, gst),
    payments: bill.payments,
    amountPaid: 0,
    balanceDue: 0,
    notes: desk.notes,
  };
}

export interface CreditOverride {
  employeeId: string;
  pin: string;
}

export interface FinalSaveInput {
  bill: BillState;
  gst: GstConfig;
  desk: Pick<DeskState, 'billType' | 'billDate' | 'notes' | 'salesPersonId'>;
  /** The entries to store (recorded and typed). */
  payments: readonly PaymentEntry[];
  previousDues: number;
  /** An admin's authorisation obtained in the dialog, sent with the save. */
  creditOverride: CreditOverride | null;
}

export interface FinalSaveDeps {
  /** `secure_save_bill`; rejects with the back end's text. */
  saveBill: (billData: BillData, creditOverride: CreditOverride | null) => Promise<unknown>;
  /** The number free for a new bill of this type right now. */
  proposeNumber: (billType: string) => Promise<string>;
  uuid: () => string;
  now: () => Date;
}

/** What the desk is told once the bill is stored. */
export interface SavedBill {
  billNumber: string;
  /** A final bill was updated ("Bill updated"), rather than a new one or a draft made final. */
  updatedFinal: boolean;
  urdNumbers: string[];
  snapshot: InvoiceSnapshot;
  billType: string;
}

/** Sends the bill; rejects with the back end's error and changes nothing on the desk. */
export async function saveFinalBill(input: FinalSaveInput, deps: FinalSaveDeps): Promise<SavedBill> {
  const { bill, gst, desk } = input;
  const now = deps.now();
  const editing = bill.editingBill;
  // An edited final bill keeps its number; anything else takes the number free now.
  const keepsNumber = editing && !isDraftNumber(editing.billNumber);
  const proposed = keepsNumber ? '' : await deps.proposeNumber(desk.billType);
  const target = saveTarget(editing, proposed, deps.uuid);
  const split = getGstSplit(bill, gst);
  const total = getFinalPayable(bill, gst);
  const data = billData({
    id: target.id,
    isUpdate: target.isUpdate,
    billNumber: target.billNumber,
    billType: desk.billType,
    customerId: bill.customerId,
    billDate: desk.billDate,
    items: bill.items,
    figures: { subtotal: getSubtotal(bill), discountAmount: getBillDiscount(bill), ...split, total },
    payments: input.payments,
    exchanges: bill.oldGoldExchanges,
    // A stored final bill paid toward older dues when it was first saved; an edit settles only
    // itself, and money beyond it goes to the advance.
    previousDues: target.updatesFinal ? 0 : input.previousDues,
    notes: desk.notes,
    salesPersonId: desk.salesPersonId,
    now,
  });
  const answer = await deps.saveBill(data, input.creditOverride);
  const { paid, balanceDue } = settlement(total, target.updatesFinal ? 0 : input.previousDues, input.payments);
  return {
    billNumber: target.billNumber,
    updatedFinal: target.updatesFinal,
    urdNumbers: urdNumbersOf(answer),
    billType: desk.billType,
    snapshot: {
      ...deskSnapshot(bill, gst, desk, target.billNumber, input.previousDues, now),
      id: target.id,
      payments: [...input.payments],
      amountPaid: paid,
      balanceDue,
    },
  };
}
