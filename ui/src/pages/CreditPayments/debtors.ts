import { parseStoredDate } from '../../lib/customerHistory';
import { toNumber } from '../../lib/format';
import { round2 } from '../../lib/money';

/**
 * The debtor list: one record per customer who owes on unpaid bills (added up in the database),
 * plus the customers who only hold an advance; its aging, quick filters, other filters, order,
 * pages and the summary figures.
 */

/** A row of credit/debtors.sql. */
export interface DebtorRow {
  id: unknown;
  name: unknown;
  phone: unknown;
  address: unknown;
  advance: unknown;
  outstanding: unknown;
  bills: unknown;
  last_bill: unknown;
  oldest_bill: unknown;
  last_paid: unknown;
  last_paid_amount: unknown;
}

export type DebtorStatus = 'Advance Credit' | '> 90 Days' | '> 60 Days' | '> 30 Days' | 'Current';

export interface Debtor {
  id: string;
  name: string;
  phone: string;
  address: string;
  advance: number;
  totalOutstanding: number;
  pendingBills: number;
  lastBillDate: string | null;
  lastPaymentDate: string | null;
  lastPaymentAmount: number | null;
  daysOutstanding: number;
  daysSinceLastPayment: number;
  status: DebtorStatus;
}

const DAY_MS = 86_400_000;

/** Whole days from a stored date to `now` (0 for none, or one in the future). */
export function wholeDaysSince(stored: unknown, now: Date): number {
  const at = parseStoredDate(stored);
  if (!at) return 0;
  return Math.max(0, Math.floor((now.getTime() - at.getTime()) / DAY_MS));
}

/** The aging step of a number of days outstanding: strictly above 90, 60, 30; else current. */
export function agingOf(days: number): Exclude<DebtorStatus, 'Advance Credit'> {
  if (days > 90) return '> 90 Days';
  if (days > 60) return '> 60 Days';
  if (days > 30) return '> 30 Days';
  return 'Current';
}

export function statusOf(outstanding: number, advance: number, days: number): DebtorStatus {
  return advance > outstanding ? 'Advance Credit' : agingOf(days);
}

const text = (v: unknown): string => (v == null ? '' : String(v));
const textOrNull = (v: unknown): string | null => (v == null || v === '' ? null : String(v));

/** The debtors from the database's rows, largest outstanding (less advance) first. */
export function toDebtors(rows: readonly DebtorRow[], now: Date): Debtor[] {
  const list = rows.map((r): Debtor => {
    const totalOutstanding = round2(toNumber(r.outstanding));
    const advance = toNumber(r.advance);
    const daysOutstanding = wholeDaysSince(r.oldest_bill, now);
    const lastPaymentDate = textOrNull(r.last_paid);
    const paid = r.last_paid_amount == null ? null : toNumber(r.last_paid_amount);
    return {
      id: text(r.id),
      name: text(r.name),
      phone: text(r.phone).trim(),
      address: text(r.address).trim(),
      advance,
      totalOutstanding,
      pendingBills: Math.trunc(toNumber(r.bills)),
      lastBillDate: textOrNull(r.last_bill),
      lastPaymentDate,
      lastPaymentAmount: paid,
      daysOutstanding,
      daysSinceLastPayment: lastPaymentDate ? wholeDaysSince(lastPaymentDate, now) : daysOutstanding,
      status: statusOf(totalOutstanding, advance, daysOutstanding),
    };
  });
  return orderByNet(list);
}

/** Outstanding less advance, largest first; equal ones by name, so the order never wobbles. */
export function orderByNet(list: readonly Debtor[]): Debtor[] {
  return [...list].sort(
    (a, b) => b.totalOutstanding - b.advance - (a.totalOutstanding - a.advance) || a.name.localeCompare(b.name) || a.id.localeCompare(b.id),
  );
}

// ---------------------------------------------------------------- quick filters (chips)

export type Chip = 'all' | 'noPay30' | 'noPay60' | 'noPay90' | 'highValue' | 'reminder';
export const CHIPS: readonly Chip[] = ['all', 'noPay30', 'noPay60', 'noPay90', 'highValue', 'reminder'];

export function chipMatches(chip: Chip, d: Debtor, threshold: number): boolean {
  switch (chip) {
    case 'all':
      return true;
    case 'noPay30':
      return d.daysSinceLastPayment > 30;
    case 'noPay60':
      return d.daysSinceLastPayment > 60;
    case 'noPay90':
      return d.daysSinceLastPayment > 90;
    case 'highValue':
      return d.totalOutstanding >= threshold;
    case 'reminder':
      return d.daysOutstanding > 30;
  }
}

export function chipCounts(list: readonly Debtor[], threshold: number): Record<Chip, number> {
  const counts = Object.fromEntries(CHIPS.map((c) => [c, 0])) as Record<Chip, number>;
  for (const d of list) for (const c of CHIPS) if (chipMatches(c, d, threshold)) counts[c]++;
  return counts;
}

/** A chip's label with its count when above 0: "Reminder (4)". */
export const chipLabel = (label: string, count: number): string => (count > 0 ? `${label} (${count})` : label);

/** What a typed threshold saves: a number above 0, else null (the current one stays). */
export function typedThreshold(typed: string): number | null {
  const n = toNumber(typed);
  return n > 0 ? n : null;
}

// ---------------------------------------------------------------- other filters and the order

export type DaysFilter = 'all' | '30' | '60' | '90';
export type SortKey = 'outstanding' | 'days' | 'name' | 'lastBill';

export interface ListFilters {
  search: string;
  days: DaysFilter;
  /** As typed; unreadable counts as 0. */
  min: string;
  max: string;
  sort: SortKey;
}

export const freshFilters = (): ListFilters => ({ search: '', days: 'all', min: '', max: '', sort: 'outstanding' });

/** Name or phone contains the text, whatever its case. */
export function matchesSearch(d: Debtor, typed: string): boolean {
  const t = typed.trim().toLowerCase();
  return t === '' || d.name.toLowerCase().includes(t) || d.phone.toLowerCase().includes(t);
}

function matchesFilters(d: Debtor, f: ListFilters): boolean {
  if (!matchesSearch(d, f.search)) return false;
  if (f.days !== 'all' && !(d.daysOutstanding > Number(f.days))) return false;
  const min = toNumber(f.min);
  if (d.totalOutstanding < min) return false;
  const max = toNumber(f.max);
  if (max > 0 && d.totalOutstanding > max) return false;
  return true;
}

const byText = (a: string | null, b: string | null) => (a ?? '').localeCompare(b ?? '');

/** Sorted copy; the order of the list as built breaks ties. */
export function sortDebtors(list: readonly Debtor[], sort: SortKey): Debtor[] {
  const place = new Map(list.map((d, i) => [d, i]));
  const tie = (a: Debtor, b: Debtor) => place.get(a)! - place.get(b)!;
  const cmp: Record<SortKey, (a: Debtor, b: Debtor) => number> = {
    outstanding: (a, b) => b.totalOutstanding - a.totalOutstanding,
    days: (a, b) => b.daysOutstanding - a.daysOutstanding,
    name: (a, b) => a.name.localeCompare(b.name, 'en', { sensitivity: 'base' }),
    // Stored dates sort as text; a debtor without a bill goes last.
    lastBill: (a, b) => byText(b.lastBillDate, a.lastBillDate),
  };
  return [...list].sort((a, b) => cmp[sort](a, b) || tie(a, b));
}

/** The chip, then the other filters, then the order. */
export function visibleDebtors(list: readonly Debtor[], chip: Chip, f: ListFilters, threshold: number): Debtor[] {
  return sortDebtors(
    list.filter((d) => chipMatches(chip, d, threshold) && matchesFilters(d, f)),
    f.sort,
  );
}

// ---------------------------------------------------------------- the search box

export const SUGGESTIONS = 10;

export function suggestions(list: readonly Debtor[], typed: string): Debtor[] {
  if (typed.trim() === '') return [];
  const out: Debtor[] = [];
  for (const d of list) {
    if (matchesSearch(d, typed)) out.push(d);
    if (out.length === SUGGESTIONS) break;
  }
  return out;
}

/**
 * Who Enter opens: the highlighted suggestion, else the only match, else the debtor whose name
 * is the text (whatever its case); null for none.
 */
export function enterTarget(list: readonly Debtor[], shown: readonly Debtor[], highlight: number, typed: string): Debtor | null {
  if (highlight >= 0 && highlight < shown.length) return shown[highlight]!;
  const matches = list.filter((d) => matchesSearch(d, typed));
  if (typed.trim() !== '' && matches.length === 1) return matches[0]!;
  const name = typed.trim().toLowerCase();
  return name === '' ? null : (list.find((d) => d.name.trim().toLowerCase() === name) ?? null);
}

/** The highlight after Down (+1) or Up (-1): it stays inside the list, -1 for none. */
export function moveHighlight(current: number, step: 1 | -1, count: number): number {
  if (count === 0) return -1;
  if (current < 0) return step === 1 ? 0 : count - 1;
  return Math.min(count - 1, Math.max(0, current + step));
}

// ---------------------------------------------------------------- pages

export const PAGE_SIZES = [10, 20, 50] as const;
export const DEFAULT_PAGE_SIZE = 20;

export const pageCount = (n: number, size: number): number => Math.max(1, Math.ceil(n / size));

/** Up to five page numbers, from two before the current page. */
export function pageButtons(current: number, pages: number): number[] {
  const first = Math.max(1, current - 2);
  const last = Math.min(pages, first + 4);
  const out: number[] = [];
  for (let p = first; p <= last; p++) out.push(p);
  return out;
}

/** "Showing 21 to 40 of 57 customers"; null when there is nobody. */
export function showingRange(page: number, size: number, n: number): { first: number; last: number } | null {
  if (n === 0) return null;
  const first = (page - 1) * size + 1;
  return { first, last: Math.min(n, page * size) };
}

// ---------------------------------------------------------------- the summary panel

export interface AgingSlice {
  label: string;
  color: string;
  amount: number;
}

const BUCKETS = [
  { label: 'Current (0-30 Days)', color: '#22c55e' },
  { label: '30-60 Days', color: '#facc15' },
  { label: '60-90 Days', color: '#f97316' },
  { label: '> 90 Days', color: '#ef4444' },
] as const;

const bucketOf = (days: number) => (days > 90 ? 3 : days > 60 ? 2 : days > 30 ? 1 : 0);

export interface Summary {
  customers: number;
  outstanding: number;
  overdue: number;
  current: number;
  /** The ring's slices: the current one always, the others when they hold money. */
  aging: AgingSlice[];
  top: Debtor[];
  reminders: Debtor[];
}

export function summarize(list: readonly Debtor[]): Summary {
  const amounts = [0, 0, 0, 0];
  let outstanding = 0;
  for (const d of list) {
    outstanding += d.totalOutstanding;
    amounts[bucketOf(d.daysOutstanding)]! += d.totalOutstanding;
  }
  const overdue = amounts[1]! + amounts[2]! + amounts[3]!;
  return {
    customers: list.length,
    outstanding: round2(outstanding),
    overdue: round2(overdue),
    current: round2(outstanding - overdue),
    aging: BUCKETS.map((b, i) => ({ ...b, amount: round2(amounts[i]!) })).filter((s, i) => i === 0 || s.amount > 0),
    top: list.slice(0, 5),
    reminders: list.filter((d) => d.daysOutstanding > 30).slice(0, 3),
  };
}
