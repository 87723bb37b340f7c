import { paymentsTotal } from './billTypes';
import { rupees } from './customerHistory';
import { formatMoney, toNumber } from './format';

/**
 * The cancel-or-delete dialog's reading of a bill's dependency report (`bill_dependencies`): what
 * the action will undo, as headed sections of lines, and the dialog's fixed texts.
 */

export type BillAction = 'cancel' | 'delete';

export interface DependencyReport {
  bill: {
    number?: string | null;
    type?: string | null;
    status?: string | null;
    customer?: string | null;
    total?: number | null;
    balanceDue?: number | null;
  };
  stockItems?: { id: string; name?: string | null; sku?: string | null }[];
  unregisteredLines?: string[];
  urdPurchases?: { ref: string; status?: string | null }[];
  loyaltyPoints?: number;
  payments?: { count?: number; amount?: number };
  repairs?: string[];
  schemeEnrollments?: number;
  editHistory?: number;
  numberFreed?: boolean;
  /** Rupees the bill took from the customer's advance, given back to it. */
  advanceToRestore?: number;
  /** Rupees the customer paid for the bill otherwise, refunded or kept as advance. */
  moneyToSettle?: number;
  /** The bill's lines, with what returning each would credit (tax included). */
  lines?: { id: string; name?: string | null; value?: number; returned?: boolean }[];
}

/** How the money the customer paid for an undone bill goes back to them. */
export type Settlement = 'refund' | 'advance';
export interface MoneyChoice {
  settlement: Settlement;
  /** The mode of a refund. */
  refundMode: string;
}
export const REFUND_MODES = ['Cash', 'UPI', 'Card', 'Cheque', 'NEFT/RTGS'] as const;
export const freshMoneyChoice = (): MoneyChoice => ({ settlement: 'refund', refundMode: 'Cash' });

/** What the command is told about the money: nothing when there is none to give back. */
export const moneyArgs = (choice: MoneyChoice, money: number): Partial<MoneyChoice> =>
  money > 0 ? (choice.settlement === 'refund' ? { ...choice } : { settlement: 'advance' }) : {};

export const advanceBackLine = (amount: number): string => `${formatMoney(amount)} back to the customer's advance (used on this bill)`;
export const refundLabel = (amount: number): string => `Refund ${formatMoney(amount)}`;
export const keepLabel = (amount: number): string => `Keep ${formatMoney(amount)} as advance`;
export const NO_CUSTOMER_REFUND = 'A bill without a customer can only be refunded.';

export interface ReportSection {
  title: string;
  lines: string[];
  /** A line in a quieter voice under the section's lines. */
  note?: string;
}

export const CHECKING_TEXT = 'Checking what this bill affects…';
export const UNREADABLE_BILL = 'Could not read the bill.';
export const ALREADY_CANCELLED_NOTE =
  'This bill was already cancelled, so its stock and points were reversed then. Deleting removes it and frees its number.';

export const actionHeading = (action: BillAction, number: string): string =>
  `${action === 'delete' ? 'Delete' : 'Cancel'} bill ${number}`;

export const actionIntro = (action: BillAction): string =>
  action === 'delete'
    ? 'Everything below will be rolled back and the bill removed.'
    : 'The bill stays, marked CANCELLED, and counts in no totals.';

export const reasonPlaceholder = (action: BillAction): string =>
  action === 'delete' ? 'e.g. Entered by mistake' : 'e.g. Customer changed mind';

export const actionWarning = (action: BillAction): string =>
  action === 'delete' ? 'This cannot be undone.' : 'A cancelled bill cannot be reopened.';

export const confirmLabel = (action: BillAction, working: boolean): string =>
  working ? 'Working…' : action === 'delete' ? 'Delete bill' : 'Cancel bill';

const isCancelled = (report: DependencyReport) => report.bill.status === 'cancelled';

/** Customer, total and balance due of the bill. */
export function reportSummary(report: DependencyReport): [string, string][] {
  return [
    ['Customer', report.bill.customer?.trim() ? report.bill.customer : '—'],
    ['Total', rupees(toNumber(report.bill.total))],
    ['Balance due', rupees(toNumber(report.bill.balanceDue))],
  ];
}

/** Deleting a bill that was cancelled: its effects were undone then, only the row goes. */
export const deletesCancelledBill = (report: DependencyReport, action: BillAction): boolean =>
  action === 'delete' && isCancelled(report);

/** What the action undoes, section by section, only the sections that apply. */
export function reportSections(report: DependencyReport, action: BillAction): ReportSection[] {
  const sections: ReportSection[] = [];
  if (!deletesCancelledBill(report, action)) {
    const stock = report.stockItems ?? [];
    const unlinked = report.unregisteredLines ?? [];
    sections.push({
      title: `Back into stock (${stock.length})`,
      lines: stock.length > 0 ? stock.map((p) => (p.sku ? `${p.name ?? ''} · ${p.sku}` : (p.name ?? ''))) : ['No inventory pieces.'],
      note: unlinked.length > 0 ? `Not linked to inventory, nothing to put back: ${unlinked.join(', ')}` : undefined,
    });
    const urd = report.urdPurchases ?? [];
    if (urd.length > 0) {
      sections.push({
        title: 'Old gold / exchange (URD)',
        lines: urd.map((u) =>
          u.status === 'received' ? `${u.ref} — will be marked returned` : `${u.ref} — already ${u.status ?? ''}, left as is`,
        ),
      });
    }
    const points = toNumber(report.loyaltyPoints);
    if (points > 0) sections.push({ title: 'Loyalty points', lines: [`${points} points taken back from the customer`] });
  }
  const count = toNumber(report.payments?.count);
  if (count > 0) {
    const fate = action === 'delete' ? 'removed with the bill' : 'kept on the cancelled bill as its record';
    sections.push({
      title: 'Payments on this bill',
      lines: [`${count} payment(s), ${rupees(toNumber(report.payments?.amount))} — ${fate}`],
    });
  }
  const repairs = report.repairs ?? [];
  if (repairs.length > 0) sections.push({ title: 'Linked repairs', lines: [`${repairs.join(', ')} — unlinked from this bill`] });
  const schemes = toNumber(report.schemeEnrollments);
  if (schemes > 0) sections.push({ title: 'Scheme adjustments', lines: [`${schemes} enrolment(s) set back to active`] });
  if (action === 'delete') {
    const edits = toNumber(report.editHistory);
    if (edits > 0) sections.push({ title: 'Edit history', lines: [`${edits} edit record(s) removed`] });
    if (report.numberFreed) {
      sections.push({ title: 'Bill number', lines: [`${report.bill.number ?? ''} will be used by the next new bill`] });
    }
  }
  return sections;
}

/** The confirm button waits for the report, and a cancelled bill cannot be cancelled again. */
export const canConfirm = (report: DependencyReport | null, action: BillAction, working: boolean): boolean =>
  report !== null && !working && !(action === 'cancel' && isCancelled(report));

/** The reason sent with the command: trimmed, or null when nothing was typed. */
export const reasonToSend = (typed: string): string | null => (typed.trim() === '' ? null : typed.trim());

/** The money an undo gives back: the advance it used and the rest, in rupees. */
export function moneyBack(report: DependencyReport | null): { advance: number; money: number } {
  return { advance: toNumber(report?.advanceToRestore), money: toNumber(report?.moneyToSettle) };
}

/** The lines a return can still take back. */
export const returnableLines = (report: DependencyReport | null) => (report?.lines ?? []).filter((l) => !l.returned && l.id);

/**
 * What returning the chosen lines credits, and about how much of it comes back as money: the goods
 * first clear what is still owed on the bill, and no more comes back than was paid. A whole
 * return gives back what the report says.
 */
export function returnEstimate(report: DependencyReport | null, chosen: ReadonlySet<string>): { value: number; back: number; whole: boolean } {
  const lines = returnableLines(report);
  const picked = lines.filter((l) => chosen.has(l.id));
  const value = Math.round(picked.reduce((sum, l) => sum + toNumber(l.value), 0) * 100) / 100;
  const whole = picked.length === lines.length;
  const { advance, money } = moneyBack(report);
  if (whole) return { value, back: advance + money, whole };
  const owed = toNumber(report?.bill.balanceDue);
  return { value, back: Math.round(Math.min(advance + money, Math.max(0, value - Math.min(owed, value))) * 100) / 100, whole };
}

/** What the return dialog sends; only `originalBillId` is read by the back end. */
export interface ReturnBillRow {
  id: string;
  bill_number?: string | null;
  customer_id?: string | null;
  total?: number | null;
  /** The stored payments list (JSON text). */
  payments?: unknown;
}

export function returnData(row: ReturnBillRow, notes: string, lines?: readonly string[], money: Partial<MoneyChoice> = {}) {
  const total = toNumber(row.total);
  const paid = paymentsTotal(row.payments);
  return {
    originalBillId: row.id,
    customerId: row.customer_id ?? '',
    refundAmount: paid > 0 ? paid : total,
    originalTotal: total,
    notes,
    ...(lines ? { lines: [...lines] } : {}),
    ...money,
  };
}

/** What `secure_process_return` answers. */
export interface ReturnAnswer {
  creditNoteNumber?: string | null;
  whole?: boolean;
  value?: number;
  money?: { advanceRestored?: number; amount?: number; settlement?: Settlement; mode?: string | null };
  creditNote?: CreditNote | null;
}

export interface CreditNote {
  id: string;
  number: string;
  date: string;
  billNumber: string;
  billDate: string;
  buyer?: { name?: string; phone?: string; address?: string; city?: string; state?: string; gstin?: string; pan?: string } | null;
  lines: Record<string, unknown>[];
  taxableValue: number;
  cgst: number;
  sgst: number;
  igst: number;
  total: number;
  reason?: string;
  whole?: boolean;
}

/** The toast after a return: what came back and how. */
export function returnDoneMessage(answer: ReturnAnswer | null | undefined): string {
  const parts = [RETURN_SUCCESS];
  if (answer?.creditNoteNumber) parts.push(`Credit note ${answer.creditNoteNumber} issued.`);
  const advance = toNumber(answer?.money?.advanceRestored);
  const amount = toNumber(answer?.money?.amount);
  if (advance > 0) parts.push(`${formatMoney(advance)} back to the advance.`);
  if (amount > 0) {
    parts.push(
      answer?.money?.settlement === 'advance'
        ? `${formatMoney(amount)} kept as advance.`
        : `Refund ${formatMoney(amount)} by ${answer?.money?.mode ?? 'Cash'}.`,
    );
  }
  return parts.join(' ');
}

export const RETURN_SUCCESS = 'Bill returned successfully!';
export const returnFailedMessage = (error: unknown): string =>
  `Return failed: ${error instanceof Error ? error.message : String(error)}`;
