import { toNumber } from './format';

/**
 * Which stored bills count as sales or estimates, and how the lists stored with a bill are read.
 * Shared by every screen that lists or totals stored bills.
 */

export const saleBillTypes: readonly string[] = ['GST Invoice', 'sale', 'sales'];
export const estimateBillTypes: readonly string[] = ['Estimate', 'quotation'];

/** "'GST Invoice', 'sale', 'sales', 'Estimate', 'quotation'" for SQL `IN (...)` lists. */
export const billTypeSqlList: string = [...saleBillTypes, ...estimateBillTypes].map((t) => `'${t}'`).join(', ');

/** The columns of a `bills` row these tests read. */
export interface BillKind {
  bill_type?: string | null;
  status?: string | null;
}

const missing = (v: string | null | undefined): v is null | undefined | '' => v == null || v === '';

export const isEstimateBill = (bill: BillKind): boolean =>
  !missing(bill.bill_type) && estimateBillTypes.includes(bill.bill_type);

/** No bill type counts as a sale (old rows). */
export const isSaleOrEstimateBill = (bill: BillKind): boolean =>
  missing(bill.bill_type) || saleBillTypes.includes(bill.bill_type) || estimateBillTypes.includes(bill.bill_type);

export const isReturnedBill = (bill: BillKind): boolean => bill.bill_type === 'returned';

/** A sale or estimate that is neither a draft nor cancelled (no status means final). */
export function countsInSales(bill: BillKind): boolean {
  const status = missing(bill.status) ? 'final' : bill.status;
  return isSaleOrEstimateBill(bill) && status !== 'draft' && status !== 'cancelled';
}

/** The first non-zero of `netWeight`, `grossWeight`, `weight`. */
export function lineWeight(line: { netWeight?: unknown; grossWeight?: unknown; weight?: unknown }): number {
  return toNumber(line.netWeight) || toNumber(line.grossWeight) || toNumber(line.weight) || 0;
}

export type MetalClass = 'Silver' | 'Platinum' | 'Gold' | 'Other';

const SILVER = /silver|chandi|\b925\b|\b999 s/;
const PLATINUM = /platinum|\bpt\b/;
const GOLD = /gold|sona|\b(?:24|22|20|18|14)\s*k\b|\b(?:916|750|585)\b/;

/** The metal of a line or item, judged from its metal, category, purity and name together. */
export function metalClassOf(thing: { metal?: unknown; category?: unknown; purity?: unknown; name?: unknown }): MetalClass {
  const text = [thing.metal, thing.category, thing.purity, thing.name]
    .map((v) => (v == null ? '' : String(v)))
    .join(' ')
    .toLowerCase();
  if (SILVER.test(text)) return 'Silver';
  if (PLATINUM.test(text)) return 'Platinum';
  if (GOLD.test(text)) return 'Gold';
  return 'Other';
}

/** Sum of the `amount`s of a payments list, given as JSON text or as a list. */
export function paymentsTotal(payments: unknown): number {
  let list = payments;
  if (typeof payments === 'string') {
    if (payments.trim() === '') return 0;
    try {
      list = JSON.parse(payments);
    } catch {
      return 0;
    }
  }
  if (!Array.isArray(list)) return 0;
  const amountOf = (p: unknown) => (p && typeof p === 'object' ? toNumber((p as { amount?: unknown }).amount) : 0);
  return list.reduce<number>((sum, p) => sum + amountOf(p), 0);
}

/** The exchange list of a stored bill: JSON text or a list; a single entry becomes a list of one. */
export function parseExchangeList(stored: unknown): unknown[] {
  let value = stored;
  if (typeof stored === 'string') {
    if (stored.trim() === '') return [];
    try {
      value = JSON.parse(stored);
    } catch {
      return [];
    }
  }
  if (value == null) return [];
  return Array.isArray(value) ? value : [value];
}

/** Heading for a list of exchange entries; an entry without a metal counts as gold. */
export function exchangeLabel(entries: readonly unknown[]): string {
  const metals = new Set(
    entries.map((e) => {
      const metal = e && typeof e === 'object' ? (e as { metal?: unknown }).metal : undefined;
      const text = typeof metal === 'string' ? metal.trim().toLowerCase() : '';
      return text === '' ? 'gold' : text;
    }),
  );
  if (metals.size > 1) return 'Old Exchange';
  if (metals.size === 1 && metals.has('silver')) return 'Old Silver Exchange';
  return 'Old Gold Exchange';
}
