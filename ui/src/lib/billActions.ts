import { paymentsTotal } from './billTypes';
import { rupees } from './customerHistory';
import { toNumber } from './format';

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
}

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
    const fate = action === 'delete' ? 'removed with the bill' : 'kept on the cancelled bill; refund the customer separately';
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

/** What the return dialog sends; only `originalBillId` is read by the back end. */
export interface ReturnBillRow {
  id: string;
  bill_number?: string | null;
  customer_id?: string | null;
  total?: number | null;
  /** The stored payments list (JSON text). */
  payments?: unknown;
}

export function returnData(row: ReturnBillRow, notes: string) {
  const total = toNumber(row.total);
  const paid = paymentsTotal(row.payments);
  return {
    originalBillId: row.id,
    customerId: row.customer_id ?? '',
    refundAmount: paid > 0 ? paid : total,
    originalTotal: total,
    notes,
  };
}

export const RETURN_SUCCESS = 'Bill returned successfully!';
export const returnFailedMessage = (error: unknown): string =>
  `Return failed: ${error instanceof Error ? error.message : String(error)}`;
