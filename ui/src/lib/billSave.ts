import type { BillLine, ExchangeEntry } from './computeLine';
import { billDateToTimestamp, localTimestamp } from './dates';
import { isDraftNumber } from './paymentChecks';
import type { PaymentEntry } from './payments';
import { creditLimitExceeded, settlement } from './settlement';

/** The final save of a bill: what is checked first, which number and id it takes, what is sent. */

export const NO_ITEMS_TO_BILL = 'No items to bill';
export const SELECT_CUSTOMER_FIRST = 'Please select a customer first.';
export const saveFailedMessage = (error: unknown): string =>
  `Failed to save bill: ${error instanceof Error ? error.message : String(error)}`;

export type SaveBlock =
  /** A message box; nothing is saved. */
  | { kind: 'message'; text: string }
  /** The credit limit needs an admin's authorisation first. */
  | { kind: 'authorise'; debt: number }
  /** Cash at or over the legal limit: the dialog already says so. */
  | { kind: 'cash-limit' };

export interface SaveCheckInput {
  lineCount: number;
  customerId: string | null | undefined;
  billType: string;
  /** The §269ST line, when the dialog shows it. */
  cashLimit: string | null;
  creditLimit: number;
  previousDues: number;
  billAmount: number;
  /** The entries the save would store. */
  paid: number;
  /** The signed-in user passes the credit limit (super admin or an admin role). */
  userIsAdmin: boolean;
  /** An admin authorised this bill in the dialog. */
  granted: boolean;
}

/** What stops the save, in the order it is checked; null when the bill may be sent. */
export function saveBlock(s: SaveCheckInput): SaveBlock | null {
  if (s.lineCount === 0) return { kind: 'message', text: NO_ITEMS_TO_BILL };
  if (!(s.customerId ?? '').trim() && s.billType !== 'Purchase') return { kind: 'message', text: SELECT_CUSTOMER_FIRST };
  if (s.cashLimit) return { kind: 'cash-limit' };
  const debt = creditLimitExceeded(s.creditLimit, s.previousDues, s.billAmount, s.paid);
  if (debt !== null && !s.userIsAdmin && !s.granted) return { kind: 'authorise', debt };
  return null;
}

/** The stored bill being edited, as far as the save cares. */
export interface EditedBill {
  id: string;
  billNumber: string;
}

/**
 * Id and number of the saved bill. A final bill being edited keeps both; a draft keeps its id and
 * takes the number proposed now; a new bill takes a new id and that number. Any stored bill is
 * saved as an update.
 */
export function saveTarget(
  editing: EditedBill | null | undefined,
  proposedNumber: string,
  newId: () => string,
): { id: string; billNumber: string; isUpdate: boolean; updatesFinal: boolean } {
  if (!editing) return { id: newId(), billNumber: proposedNumber, isUpdate: false, updatesFinal: false };
  const draft = isDraftNumber(editing.billNumber);
  return {
    id: editing.id,
    billNumber: draft ? proposedNumber : editing.billNumber,
    isUpdate: true,
    updatesFinal: !draft,
  };
}

/** The bill's amounts as the desk works them out. */
export interface BillFigures {
  subtotal: number;
  discountAmount: number;
  cgst: number;
  sgst: number;
  igst: number;
  /** The final payable (the bill amount). */
  total: number;
}

export interface BillDataInput {
  id: string;
  isUpdate: boolean;
  billNumber: string;
  billType: string;
  customerId: string | null | undefined;
  /** As typed on the desk, day/month/year. */
  billDate: string;
  items: readonly BillLine[];
  figures: BillFigures;
  payments: readonly PaymentEntry[];
  exchanges: readonly ExchangeEntry[];
  previousDues: number;
  notes: string;
  salesPersonId: string | null | undefined;
  now: Date;
}

/** `billData` of `secure_save_bill`. */
export interface BillData extends BillFigures {
  id: string;
  isUpdate: boolean;
  billNumber: string;
  billType: string;
  customerId: string;
  date: string;
  items: string;
  payments: string;
  oldGoldExchange: string;
  balanceDue: number;
  notes: string;
  salesPersonId?: string;
  now: string;
  advanceUsed: number;
  advanceAdded: number;
  duesPaid: number;
}

export function billData(b: BillDataInput): BillData {
  const s = settlement(b.figures.total, b.previousDues, b.payments);
  const data: BillData = {
    id: b.id,
    isUpdate: b.isUpdate,
    billNumber: b.billNumber,
    billType: b.billType,
    customerId: b.customerId ?? '',
    date: billDateToTimestamp(b.billDate, b.now),
    items: JSON.stringify(b.items),
    ...b.figures,
    payments: JSON.stringify(b.payments),
    oldGoldExchange: JSON.stringify(b.exchanges),
    balanceDue: s.balanceDue,
    notes: b.notes,
    now: localTimestamp(b.now),
    advanceUsed: s.advanceUsed,
    advanceAdded: s.advanceAdded,
    duesPaid: s.duesPaid,
  };
  if (b.salesPersonId) data.salesPersonId = b.salesPersonId;
  return data;
}

/** What `secure_save_bill` answers; `urdNumbers` may be missing on an older back end. */
export const urdNumbersOf = (answer: unknown): string[] => {
  const list = (answer as { urdNumbers?: unknown } | null)?.urdNumbers;
  return Array.isArray(list) ? list.filter((n): n is string => typeof n === 'string') : [];
};

