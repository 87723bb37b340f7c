import { parseStoredDate } from '../../lib/customerHistory';
import { toNumber } from '../../lib/format';

/**
 * What a debtor's unpaid bills say line by line: the last transactions of the list and the
 * ledger of the collection dialog. The bills are read for the customers on screen only
 * (credit/unpaid_bills.sql).
 */

/** A row of credit/unpaid_bills.sql. */
export interface UnpaidBill {
  id: unknown;
  customer_id: unknown;
  bill_number: unknown;
  date: unknown;
  total: unknown;
  balance_due: unknown;
  notes: unknown;
  payments: unknown;
}

const text = (v: unknown): string => (v == null ? '' : String(v));

/** A bill's payments list; one that does not read, or is not a list, counts as empty. */
export function paymentList(stored: unknown): unknown[] {
  if (Array.isArray(stored)) return stored;
  if (typeof stored !== 'string' || stored.trim() === '') return [];
  try {
    const parsed: unknown = JSON.parse(stored);
    return Array.isArray(parsed) ? parsed : [];
  } catch {
    return [];
  }
}

type Entry = Record<string, unknown>;
const entries = (bill: UnpaidBill): Entry[] =>
  paymentList(bill.payments).filter((e): e is Entry => !!e && typeof e === 'object' && !Array.isArray(e));

/** An amount that is a number, or a text of digits: anything else is not a payment. */
function numericAmount(v: unknown): number | null {
  if (typeof v === 'number') return Number.isFinite(v) ? v : null;
  if (typeof v === 'string' && /^\s*(\d+\.?\d*|\.\d+)\s*$/.test(v)) return Number(v);
  return null;
}

/** Sort key of a stored date: its moment, or -Infinity when it is not one. */
const momentOf = (stored: string): number => parseStoredDate(stored)?.getTime() ?? Number.NEGATIVE_INFINITY;

export interface Transaction {
  type: 'Cr' | 'Dr';
  date: string;
  amount: number;
}

/**
 * Every payment with an amount above 0 ("Cr", dated by its entry or else by its bill) and every
 * bill ("Dr", its total), newest first; among equal dates, later ones first.
 */
export function transactionsOf(bills: readonly UnpaidBill[]): Transaction[] {
  const out: { t: Transaction; seq: number }[] = [];
  let seq = 0;
  for (const bill of bills) {
    const billDate = text(bill.date);
    out.push({ t: { type: 'Dr', date: billDate, amount: toNumber(bill.total) }, seq: seq++ });
    for (const e of entries(bill)) {
      const amount = numericAmount(e.amount);
      if (amount === null || amount <= 0) continue;
      out.push({ t: { type: 'Cr', date: text(e.date) || billDate, amount }, seq: seq++ });
    }
  }
  return out.sort((a, b) => momentOf(b.t.date) - momentOf(a.t.date) || b.seq - a.seq).map((x) => x.t);
}

/** The bills of credit/unpaid_bills.sql by customer id, in the order read (oldest first). */
export function billsByCustomer(rows: readonly UnpaidBill[]): Map<string, UnpaidBill[]> {
  const map = new Map<string, UnpaidBill[]>();
  for (const row of rows) {
    const id = text(row.customer_id);
    const list = map.get(id);
    if (list) list.push(row);
    else map.set(id, [row]);
  }
  return map;
}

export interface LedgerLine {
  srNo: number;
  billNumber: string;
  billType: 'Bill' | 'Receipt';
  accName: string;
  accGroup: 'Customer' | 'Bank/Cash';
  amount: number;
  note: string;
  note1: string;
  ju: 'Dr' | 'Cr';
  date: string;
}

const dayOf = (stored: string): string => {
  const at = parseStoredDate(stored);
  return at ? `${at.getFullYear()}-${String(at.getMonth() + 1).padStart(2, '0')}-${String(at.getDate()).padStart(2, '0')}` : '';
};

/**
 * The account of a debtor's unpaid bills: a line per bill and one per payment entry ("<bill>-P1",
 * "-P2" …). Newest day first; within a day receipts before bills, later entries before earlier
 * ones. "Sr. No." counts down from the number of lines.
 */
export function ledgerLines(bills: readonly UnpaidBill[], customerName: string): LedgerLine[] {
  const lines: { line: Omit<LedgerLine, 'srNo'>; seq: number }[] = [];
  let seq = 0;
  for (const bill of bills) {
    const number = text(bill.bill_number);
    const billDate = text(bill.date);
    lines.push({
      line: { billNumber: number, billType: 'Bill', accName: customerName, accGroup: 'Customer', amount: toNumber(bill.total), note: text(bill.notes), note1: '', ju: 'Dr', date: billDate },
      seq: seq++,
    });
    entries(bill).forEach((e, i) => {
      lines.push({
        line: {
          billNumber: `${number}-P${i + 1}`,
          billType: 'Receipt',
          accName: text(e.type) || 'Cash',
          accGroup: 'Bank/Cash',
          amount: toNumber(e.amount),
          note: text(e.note),
          note1: text(e.accNote),
          ju: 'Cr',
          date: text(e.date) || billDate,
        },
        seq: seq++,
      });
    });
  }
  lines.sort((a, b) => {
    const day = dayOf(b.line.date).localeCompare(dayOf(a.line.date));
    if (day) return day;
    if (a.line.billType !== b.line.billType) return a.line.billType === 'Receipt' ? -1 : 1;
    return momentOf(b.line.date) - momentOf(a.line.date) || b.seq - a.seq;
  });
  return lines.map((l, i) => ({ ...l.line, srNo: lines.length - i }));
}

/** What the bills still owe together. */
export const owedOn = (bills: readonly UnpaidBill[]): number => bills.reduce((s, b) => s + toNumber(b.balance_due), 0);
