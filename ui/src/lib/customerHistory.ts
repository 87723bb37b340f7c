import { format } from 'date-fns';
import { countsInSales, isEstimateBill, isReturnedBill, isSaleOrEstimateBill } from './billTypes';
import { formatIndian, toNumber } from './format';

/**
 * A customer's history as the profile shows it, built from their bills (with every payment and
 * later collection on them), old-metal purchases, pledge loans with their repayments and saving
 * scheme enrolments with their instalments and redemption, and its export as a CSV ledger.
 */

export type HistoryType = 'Sale' | 'Estimate' | 'Return' | 'Payment' | 'URD' | 'Girvi' | 'Scheme';

export interface HistoryEntry {
  key: string;
  /** As stored. */
  date: string;
  /** Milliseconds of `date` read as local time; NaN when it is not a date. */
  time: number;
  type: HistoryType;
  amount: number;
  description: string;
  ref: string;
  /** The record's status where it has one worth showing. */
  status: string | null;
  mark: 'Credit Pending' | 'Returned' | null;
  /** A bill that may still be returned or cancelled. */
  billId?: string;
  /** An event that moved no money (joining a scheme): no amount is shown. */
  memo?: true;
}

type Row = Record<string, unknown>;

const STORED_DATE = /^(\d{4})-(\d{2})-(\d{2})(?:[T ](\d{2}):(\d{2})(?::(\d{2}))?)?/;

/**
 * The local moment of a stored date ("YYYY-MM-DD", "YYYY-MM-DDTHH:MM[:SS]", with a space instead
 * of the T, or a full ISO text with a zone); null when it is none of them.
 */
export function parseStoredDate(text: unknown): Date | null {
  if (typeof text !== 'string' || text.trim() === '') return null;
  const t = text.trim();
  // A zone (Z or ±HH:MM) means an absolute moment; the engine reads those itself.
  if (/(?:Z|[+-]\d{2}:?\d{2})$/.test(t) && t.includes('T')) {
    const at = new Date(t);
    return Number.isNaN(at.getTime()) ? null : at;
  }
  const m = STORED_DATE.exec(t);
  if (!m) return null;
  const at = new Date(Number(m[1]), Number(m[2]) - 1, Number(m[3]), Number(m[4] ?? 0), Number(m[5] ?? 0), Number(m[6] ?? 0));
  return Number.isNaN(at.getTime()) ? null : at;
}

/** "05 Mar 2025, 02:30 PM"; text that is not a date comes back as it is. */
export function historyDate(stored: string): string {
  const at = parseStoredDate(stored);
  return at ? format(at, 'dd MMM yyyy, hh:mm a') : stored;
}

const text = (v: unknown): string => (v == null ? '' : String(v));

function listOf(stored: unknown): unknown[] {
  if (Array.isArray(stored)) return stored;
  if (typeof stored !== 'string' || stored.trim() === '') return [];
  try {
    const parsed: unknown = JSON.parse(stored);
    return Array.isArray(parsed) ? parsed : [];
  } catch {
    return [];
  }
}

/** Rupees with "₹", Indian grouping and at most two decimals: 1250 → "₹1,250", 99.5 → "₹99.5". */
export function rupees(amount: number): string {
  const n = Number.isFinite(amount) ? amount : 0;
  const body = new Intl.NumberFormat('en-IN', { maximumFractionDigits: 2 }).format(Math.abs(n));
  return n < 0 && body !== '0' ? `-₹${body}` : `₹${body}`;
}

/**
 * Entries of every kind, newest first; entries without a readable date go last. `schemes` are
 * the customer's enrolments with their scheme type's columns beside them (`scheme_name`,
 * `duration_months`, `monthly_amount`, `benefit_type`, `benefit_value`; null once the type is gone).
 */
export function buildHistory(bills: readonly Row[], urds: readonly Row[], girvis: readonly Row[], schemes: readonly Row[] = []): HistoryEntry[] {
  const entries: Omit<HistoryEntry, 'time'>[] = [];
  for (const bill of bills) {
    const kind = { bill_type: bill.bill_type as string | null, status: bill.status as string | null };
    const returned = isReturnedBill(kind);
    if (!returned && !isSaleOrEstimateBill(kind)) continue;
    const number = text(bill.bill_number);
    const status = text(bill.status);
    entries.push({
      key: `bill:${text(bill.id)}`,
      date: text(bill.date),
      type: returned ? 'Return' : isEstimateBill(kind) ? 'Estimate' : 'Sale',
      amount: toNumber(bill.total),
      description: `Invoice ${number}`,
      ref: number,
      status: status === '' || status === 'final' ? null : status,
      mark: toNumber(bill.balance_due) > 0 ? 'Credit Pending' : null,
      ...(!returned && (status === '' || status === 'final') ? { billId: text(bill.id) } : {}),
    });
    listOf(bill.payments).forEach((p, i) => {
      const payment = p && typeof p === 'object' ? (p as Row) : {};
      const mode = text(payment.type ?? payment.mode) || 'Other';
      entries.push({
        key: `pay:${text(bill.id)}:${i}`,
        date: text(payment.date) || text(bill.date),
        type: 'Payment',
        amount: toNumber(payment.amount),
        description: `Payment (${mode}) for ${number}`,
        ref: number,
        // Money collected later against the bill's dues (the credit desk's collections).
        status: payment.kind === 'collection' ? 'collection' : null,
        mark: null,
      });
    });
  }
  for (const urd of urds) {
    const status = text(urd.status);
    entries.push({
      key: `urd:${text(urd.id)}`,
      date: text(urd.date),
      type: 'URD',
      amount: toNumber(urd.amount),
      description: `Old Gold (${text(urd.metal)} ${text(urd.purity)})`,
      ref: text(urd.urd_number),
      status: status || null,
      mark: status === 'returned' ? 'Returned' : null,
    });
  }
  for (const loan of girvis) {
    entries.push({
      key: `girvi:${text(loan.id)}`,
      date: text(loan.pledge_date),
      type: 'Girvi',
      amount: toNumber(loan.loan_amount),
      description: `Pawn Loan (${rupees(toNumber(loan.valuation))} Val)`,
      ref: text(loan.receipt_number),
      status: text(loan.status) || null,
      mark: null,
    });
    listOf(loan.payments).forEach((p, i) => {
      const paid = p && typeof p === 'object' ? (p as Row) : {};
      const kind = text(paid.type) || 'payment';
      entries.push({
        key: `girvi:${text(loan.id)}:pay:${i}`,
        date: text(paid.date),
        type: 'Girvi',
        amount: toNumber(paid.amount),
        description: `Girvi Repayment (${kind}) for ${text(loan.receipt_number)}`,
        ref: text(loan.receipt_number),
        status: null,
        mark: null,
      });
    });
  }
  for (const e of schemes) entries.push(...schemeEntries(e));
  const timed = entries.map((e) => ({ ...e, time: parseStoredDate(e.date)?.getTime() ?? Number.NaN }));
  const order = (t: number) => (Number.isNaN(t) ? -Infinity : t);
  return timed.sort((a, b) => order(b.time) - order(a.time));
}

/** The scheme instalment's stored payment mode as the shop reads it. */
const SCHEME_MODES: Record<string, string> = { cash: 'Cash', upi: 'UPI', card: 'Card', bank_transfer: 'Bank Transfer' };

/**
 * An enrolment's entries: joining (no money), one per instalment paid and, once redeemed, the
 * value credited to the advance. The enrolment keeps no date of its redemption: that entry is
 * undated. Its value is the instalments paid, plus the monthly amounts the benefit value counts
 * for a "free_installment" scheme.
 */
function schemeEntries(e: Row): Omit<HistoryEntry, 'time'>[] {
  const id = text(e.id);
  const scheme = text(e.scheme_name) || text(e.scheme_id) || 'Scheme';
  const months = toNumber(e.duration_months);
  const monthly = toNumber(e.monthly_amount);
  const status = text(e.status);
  const out: Omit<HistoryEntry, 'time'>[] = [
    {
      key: `scheme:${id}`,
      date: text(e.created_at) || text(e.start_date),
      type: 'Scheme',
      amount: 0,
      description: `Scheme Enrolment (${scheme}${months > 0 ? `, ${months} × ${rupees(monthly)}` : ''})`,
      ref: id,
      status: status || null,
      mark: null,
      memo: true,
    },
  ];
  let paid = 0;
  listOf(e.installments).forEach((p, i) => {
    const entry = p && typeof p === 'object' ? (p as Row) : {};
    const month = toNumber(entry.month) || i + 1;
    const amount = toNumber(entry.amount);
    paid += amount;
    const stored = text(entry.payment_mode);
    const mode = SCHEME_MODES[stored] ?? (stored || 'Other');
    out.push({
      key: `scheme:${id}:${i}`,
      date: text(entry.date),
      type: 'Scheme',
      amount,
      description: `Scheme Instalment ${month}${months > 0 ? `/${months}` : ''} (${mode}) for ${scheme}`,
      ref: `${id}-${month}`,
      status: null,
      mark: null,
    });
  });
  if (status === 'redeemed') {
    const bonus = text(e.benefit_type) === 'free_installment' ? toNumber(e.benefit_value) * monthly : 0;
    out.push({
      key: `scheme:${id}:redeemed`,
      date: '',
      type: 'Scheme',
      amount: Math.round((paid + bonus) * 100) / 100,
      description: `Scheme Redeemed to Advance (${scheme})`,
      ref: id,
      status: null,
      mark: null,
    });
  }
  return out;
}

export type HistoryTab = 'all' | 'sales' | 'transactions';

export const HISTORY_TABS: readonly { value: HistoryTab; label: string }[] = [
  { value: 'all', label: 'All Activity' },
  { value: 'sales', label: 'Sales' },
  { value: 'transactions', label: 'Transactions' },
];

const inTab = (tab: HistoryTab, type: HistoryType) =>
  tab === 'all' || (tab === 'sales') === (type === 'Sale' || type === 'Estimate' || type === 'Return');

/**
 * The entries of a tab within a range of days (YYYY-MM-DD, either end may be blank): from the
 * start of the first day to the end of the last. With a range, undated entries are left out.
 */
export function filterHistory(entries: readonly HistoryEntry[], tab: HistoryTab, from: string, to: string): HistoryEntry[] {
  const start = from ? parseStoredDate(from)?.getTime() : undefined;
  const endDay = to ? parseStoredDate(to) : null;
  const end = endDay ? new Date(endDay.getFullYear(), endDay.getMonth(), endDay.getDate() + 1).getTime() : undefined;
  return entries.filter((e) => {
    if (!inTab(tab, e.type)) return false;
    if (start === undefined && end === undefined) return true;
    if (Number.isNaN(e.time)) return false;
    return (start === undefined || e.time >= start) && (end === undefined || e.time < end);
  });
}

/**
 * The sign before an entry's amount: a sale or an estimate is what the customer bought and reads
 * as its amount; money and metal that came back to the customer's side read with "+".
 */
export const amountSign = (type: HistoryType): '' | '+' => (type === 'Sale' || type === 'Estimate' ? '' : '+');

/**
 * The day a typed date stands for, as "YYYY-MM-DD": day, month and four-digit year in that order
 * (dd/mm/yyyy, also with "-" or "." between them, one-digit day and month allowed). Null for
 * anything else, a day the month lacks included.
 */
export function parseDayText(typed: string): string | null {
  const m = /^(\d{1,2})[/.-](\d{1,2})[/.-](\d{4})$/.exec(typed.trim());
  if (!m) return null;
  const [day, month, year] = [Number(m[1]), Number(m[2]), Number(m[3])];
  const at = new Date(year, month - 1, day);
  if (at.getFullYear() !== year || at.getMonth() !== month - 1 || at.getDate() !== day) return null;
  return `${m[3]}-${String(month).padStart(2, '0')}-${String(day).padStart(2, '0')}`;
}

/** What the customer still owes: balance due over the bills that count in sales. */
export function totalRemaining(bills: readonly Row[]): number {
  return bills.reduce<number>(
    (sum, b) =>
      countsInSales({ bill_type: b.bill_type as string | null, status: b.status as string | null })
        ? sum + toNumber(b.balance_due)
        : sum,
    0,
  );
}

const quoted = (value: string) => `"${value.replaceAll('"', '""')}"`;

/** The ledger as CSV: a header and one line per entry, every value in double quotes. */
export function ledgerCsv(entries: readonly HistoryEntry[]): string {
  const lines = ['Date,Type,Description,Ref Number,Amount'];
  for (const e of entries) {
    lines.push(
      [historyDate(e.date), e.type, e.description, e.ref, `Rs. ${formatIndian(e.amount, 2)}`].map(quoted).join(','),
    );
  }
  return lines.map((line) => `${line}\n`).join('');
}

/** The export's file name; characters no file name may hold become "_". */
export const ledgerFileName = (name: string, ms: number): string =>
  `Customer_Ledger_${name.replace(/[\\/:*?"<>|]/g, '_')}_${ms}.csv`;
