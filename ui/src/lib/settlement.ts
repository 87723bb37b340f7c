import { formatMoney } from './format';
import { round2 } from './money';
import { ADVANCE_NOTE, type PaymentEntry, type PaymentForm, typedAmount } from './payments';

/**
 * What the payment dialog works out from the bill, the customer's dues and the payments: what is
 * due, paid and left, the advance to apply, the credit limit and the cash limit. Sums are taken
 * to the paisa, so 0.1 + 0.2 is settled by 0.30.
 */

export interface Amounts {
  /** The bill's final payable. */
  billAmount: number;
  /** The customer's dues on other bills. */
  previousDues: number;
  /** Bill amount + max(0, previous dues). */
  totalDue: number;
  /** Recorded entries + the amount typed but not yet added. */
  paid: number;
  /** Total due − paid; below 0 when more was paid than is due. */
  remaining: number;
}

const sum = (entries: readonly PaymentEntry[], pick: (e: PaymentEntry) => boolean = () => true) =>
  round2(entries.reduce((total, e) => (pick(e) && Number.isFinite(e.amount) ? total + e.amount : total), 0));

export function amounts(billAmount: number, previousDues: number, entries: readonly PaymentEntry[], typed: string): Amounts {
  const totalDue = round2(billAmount + Math.max(0, previousDues));
  const paid = round2(sum(entries) + (typedAmount(typed) ?? 0));
  return { billAmount, previousDues, totalDue, paid, remaining: round2(totalDue - paid) };
}

export type Status =
  | { kind: 'remaining'; amount: number }
  | { kind: 'settled' }
  /** More was paid than is due: change to hand back or credit. */
  | { kind: 'change'; excess: number };

export function status(remaining: number): Status {
  if (remaining > 0) return { kind: 'remaining', amount: remaining };
  if (remaining === 0) return { kind: 'settled' };
  return { kind: 'change', excess: -remaining };
}

export const changeNote = (excess: number): string =>
  `The bill will be saved as fully paid, with nothing left to pay. Hand ${formatMoney(excess)} back to the customer as cash change, or keep it as credit on their account.`;

/** The advance already applied in the dialog. */
export const advanceApplied = (entries: readonly PaymentEntry[]): number => sum(entries, (e) => e.isAdvanceCredit === true);

/**
 * What "Use Advance Credit" adds: the advance not yet applied, at most what remains; 0 when
 * nothing is left to apply or to pay.
 */
export function advanceToApply(balance: number, entries: readonly PaymentEntry[], remaining: number): number {
  const amount = round2(Math.min(balance - advanceApplied(entries), remaining));
  return amount > 0 ? amount : 0;
}

export const advanceEntry = (amount: number, date: string): PaymentEntry => ({
  type: 'Cash',
  amount,
  date,
  details: { note: ADVANCE_NOTE },
  isAdvanceCredit: true,
});

/** This bill's unpaid part: what the payments leave of the bill amount, never below 0. */
export const billBalance = (billAmount: number, paid: number): number =>
  round2(Math.max(0, billAmount - Math.min(paid, billAmount)));

/**
 * The credit limit: when the shop has one (above 0) and this bill leaves a balance that takes the
 * customer's debt (previous dues + this bill's balance) over it, the debt; otherwise null.
 * Money paid beyond the bill goes to the older dues, so a bill paid in full adds no debt.
 */
export function creditLimitExceeded(limit: number, previousDues: number, billAmount: number, paid: number): number | null {
  const balance = billBalance(billAmount, paid);
  const debt = round2(previousDues + balance);
  return limit > 0 && balance > 0 && debt > limit ? debt : null;
}

export const creditWarning = (debt: number, limit: number): string =>
  `Total customer debt (${formatMoney(debt)}) will exceed maximum allowed limit of ${formatMoney(limit)}.`;

export const authorisationText = (debt: number, limit: number): string =>
  `Total debt (${formatMoney(debt)}) exceeds max credit limit of ${formatMoney(limit)}. Please ask an Admin to enter credentials.`;

/**
 * Who passes the credit limit themselves: the super admin, and users whose role grants
 * billing.approve_credit (the back end asks the same of the biller).
 */
export const isAdminUser = (
  user: { role?: string | null; permissions?: Record<string, Record<string, boolean> | undefined> | null } | null | undefined,
): boolean => user?.role === 'Super Admin' || user?.permissions?.billing?.approve_credit === true;

/** Cash for one bill reaching this amount is refused (Income Tax Act §269ST). */
export const CASH_LIMIT = 200000;

export const CASH_LIMIT_MESSAGE =
  'COMPLIANCE_BLOCK: cash of ₹2,00,000 or more cannot be received for one bill (Income Tax Act §269ST). Take the rest by UPI, card, cheque or bank transfer.';

/** Cash taken on the bill: the cash entries (the advance applied is not cash) and typed cash. */
export function cashReceived(entries: readonly PaymentEntry[], form: Pick<PaymentForm, 'mode' | 'amount'>): number {
  const typed = form.mode === 'Cash' ? (typedAmount(form.amount) ?? 0) : 0;
  return round2(sum(entries, (e) => e.type === 'Cash' && e.isAdvanceCredit !== true) + typed);
}

export const cashLimitMessage = (cash: number): string | null => (cash >= CASH_LIMIT ? CASH_LIMIT_MESSAGE : null);

/** How the payments settle money beyond this bill, for the bill save. */
export interface Settlement {
  paid: number;
  /** This bill's balance. */
  balanceDue: number;
  /** The customer's advance applied. */
  advanceUsed: number;
  /** Paid beyond the total due: credited to the advance. */
  advanceAdded: number;
  /** Paid beyond the bill, up to the total due: goes to the older dues. */
  duesPaid: number;
}

export function settlement(billAmount: number, previousDues: number, entries: readonly PaymentEntry[]): Settlement {
  const paid = sum(entries);
  const totalDue = round2(billAmount + Math.max(0, previousDues));
  return {
    paid,
    balanceDue: billBalance(billAmount, paid),
    advanceUsed: advanceApplied(entries),
    advanceAdded: round2(Math.max(0, paid - totalDue)),
    duesPaid: round2(Math.max(0, Math.min(paid, totalDue) - billAmount)),
  };
}
