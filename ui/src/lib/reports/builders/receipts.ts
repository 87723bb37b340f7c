import { dayOf, num, r2, readList, stamp, text } from '../helpers';

/**
 * How the payments stored on a bill count as money, so that the cash book, the sales register and
 * the customer statement count each rupee once.
 *
 * - A new bill paid above its own amount toward the customer's older dues keeps the whole tendered
 *   money in its own payments, records the part that went to the older bills in `dues_paid`, and
 *   the save appends a collection entry {kind: "collection", paidWithBillId} of that part to each
 *   older bill. The older bill's entry is the record (it stays when the paying bill is deleted);
 *   the paying bill's own entries are read less `dues_paid`.
 * - Money paid beyond everything owed is kept as the customer's advance (`advance_added`): it came
 *   in, but it did not pay this bill.
 * - An entry marked `isAdvanceCredit` is the customer's advance being used: it pays the bill, but
 *   no money comes in.
 */

export type PaymentEntry = Record<string, unknown>;

/** The columns of a `bills` row its payments are read with. */
export interface BillMoneyRow {
  date?: unknown;
  created_at?: unknown;
  payments?: unknown;
  dues_paid?: unknown;
  advance_added?: unknown;
}

export interface Receipt {
  entry: PaymentEntry;
  /** The entry's moment (its `date`, else the bill's) in the form of `stamp`. */
  at: string;
  mode: string;
  /** As stored, above 0. */
  amount: number;
  /** Collected after the sale (shown as "Credit collection" / "Paid later"). */
  collection: boolean;
  advanceCredit: boolean;
  /** The part that went to the customer's older bills and is recorded there. */
  forwarded: number;
  /** The part kept as the customer's advance. */
  kept: number;
  /** Money that came into the shop with this entry for this bill (0 for the advance used). */
  moneyIn: number;
  /** What the entry paid toward this bill. */
  paid: number;
}

const MODE_NAMES: Record<string, string> = {
  cash: 'Cash',
  upi: 'UPI',
  card: 'Card',
  cheque: 'Cheque',
  bank: 'Bank',
  bank_transfer: 'Bank Transfer',
  'bank transfer': 'Bank Transfer',
  'neft/rtgs': 'NEFT/RTGS',
};

/**
 * A payment mode as one name, whatever screen wrote it: the desk writes "Cash", the old-metal
 * register "cash", schemes "bank_transfer". Empty is "Cash"; a mode this list does not know is kept.
 */
export function modeLabel(mode: unknown): string {
  const t = text(mode).trim();
  if (t === '') return 'Cash';
  return MODE_NAMES[t.toLowerCase()] ?? t;
}

/** The mode of a bill's payment entry: its `type`, else its `mode`, else "Cash". */
export const paymentMode = (entry: PaymentEntry): string => modeLabel(text(entry.type).trim() || entry.mode);

export const isCashMode = (mode: string): boolean => mode === 'Cash';

export const isAdvanceCredit = (entry: PaymentEntry): boolean => entry.isAdvanceCredit === true;

/** An entry another command wrote on this bill: a collection of its dues. */
export function writtenLater(entry: PaymentEntry): boolean {
  return entry.kind === 'collection' || (entry.paidWithBillId !== undefined && entry.paidWithBillId !== null && entry.paidWithBillId !== '');
}

/**
 * A collection: recorded as one, or dated after the bill's day. A bill may be dated back (typed
 * 1 March on 3 March): the desk's own payments then carry the day the bill was made, which is
 * no later collection.
 */
export function isCollection(entry: PaymentEntry, bill: BillMoneyRow): boolean {
  return collectedLater(entry, dayOf(bill.date), dayOf(bill.created_at));
}

function collectedLater(entry: PaymentEntry, billDay: string, madeDay: string): boolean {
  if (writtenLater(entry)) return true;
  const day = dayOf(entry.date);
  if (day === '' || billDay === '' || day <= billDay) return false;
  return madeDay === '' || day > madeDay;
}

// A bill's receipts are read by more than one part of a report (the cash receipts read each
// bill's for its days and for the bill as a whole): rows are never changed once read.
const readBefore = new WeakMap<object, Receipt[]>();

/** The entries of a bill with an amount above 0, each with what it counts for. */
export function readReceipts(bill: BillMoneyRow): Receipt[] {
  const cached = readBefore.get(bill);
  if (cached) return cached;
  const billAt = stamp(bill.date);
  const billDay = billAt.slice(0, 10);
  const madeDay = dayOf(bill.created_at);
  const receipts: Receipt[] = [];
  for (const entry of readList(bill.payments)) {
    const amount = num(entry.amount);
    if (!(amount > 0)) continue;
    const advanceCredit = isAdvanceCredit(entry);
    receipts.push({
      entry,
      at: stamp(entry.date) || billAt,
      mode: paymentMode(entry),
      amount,
      collection: collectedLater(entry, billDay, madeDay),
      advanceCredit,
      forwarded: 0,
      kept: 0,
      moneyIn: advanceCredit ? 0 : amount,
      paid: amount,
    });
  }
  // The bill's own money: its entries that are neither the advance nor written later by others.
  const own = receipts.filter((r) => !r.advanceCredit && !writtenLater(r.entry));
  // The older bills' entries carry the mode the own entries share ("Mixed" when they differ), so
  // with one mode every own entry is of that mode. With several, the other modes give first, so
  // the cash the drawer took is never read short; the later entries before the earlier ones.
  const order = own
    .map((r, i) => ({ r, i }))
    .sort((a, b) => Number(isCashMode(a.r.mode)) - Number(isCashMode(b.r.mode)) || b.i - a.i)
    .map(({ r }) => r);
  const take = (total: number, apply: (r: Receipt, part: number) => void) => {
    let left = r2(Math.max(0, total));
    for (const r of order) {
      if (!(left > 0)) break;
      const room = r2(r.amount - r.forwarded - r.kept);
      const part = Math.min(room, left);
      if (part > 0) apply(r, part);
      left = r2(left - part);
    }
  };
  take(num(bill.dues_paid), (r, part) => {
    r.forwarded = r2(r.forwarded + part);
  });
  take(num(bill.advance_added), (r, part) => {
    r.kept = r2(r.kept + part);
  });
  for (const r of own) {
    r.moneyIn = r2(r.amount - r.forwarded);
    r.paid = r2(r.amount - r.forwarded - r.kept);
  }
  readBefore.set(bill, receipts);
  return receipts;
}

/** What the payments paid toward the bill itself. */
export const paidOnBill = (receipts: readonly Receipt[]): number => r2(receipts.reduce((sum, r) => sum + r.paid, 0));
