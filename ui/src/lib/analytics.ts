import { metalClassOf } from './billTypes';
import { toNumber } from './format';
import { roundRupees } from './money';
import { granularityOf, periodOf, type DayRange } from './analyticsPeriods';

/**
 * The analytics of a range, put together from what the statements in sql/analytics/ answer: the
 * bills day by day with the largest bills and best customers, the old metal day by day, and the
 * sale lines grouped by what they are and their weight. Amounts are kept in whole rupees.
 */

export interface TrendPoint {
  period: string;
  sales: number;
  purchases: number;
}
export interface NamedValue {
  name: string;
  value: number;
}
export interface PopularWeight {
  itemName: string;
  /** Grams, a multiple of 0.5; 0 when no weight was recorded. */
  weight: number;
  occurrences: number;
}
export interface TopSale {
  id: string;
  billNumber: string;
  date: string;
  customerName: string;
  total: number;
}
export interface TopCustomer {
  customerId: string;
  name: string;
  totalSales: number;
}

export interface AnalyticsData {
  trendData: TrendPoint[];
  categoryBreakdown: NamedValue[];
  metalContribution: NamedValue[];
  topOrnaments: NamedValue[];
  popularWeights: PopularWeight[];
  topSales: TopSale[];
  topCustomers: TopCustomer[];
  cashVsCredit: { cash: number; credit: number };
  totalRevenue: number;
  totalExpenses: number;
}

export const EMPTY_ANALYTICS: AnalyticsData = {
  trendData: [],
  categoryBreakdown: [],
  metalContribution: [],
  topOrnaments: [],
  popularWeights: [],
  topSales: [],
  topCustomers: [],
  cashVsCredit: { cash: 0, credit: 0 },
  totalRevenue: 0,
  totalExpenses: 0,
};

/** sql/analytics/bills: a day's bills, one of the largest sales, or one of the best customers. */
export type BillsRow =
  | { kind: 'day'; day: string; bills?: unknown; sales: unknown; purchases: unknown; cash: unknown; credit: unknown }
  | { kind: 'sale'; place: unknown; id: string; bill_number: string; date: string; total: unknown; name: string | null }
  | { kind: 'customer'; place: unknown; id: string; total: unknown; name: string | null };
/** sql/analytics/urd_days: one row per day. */
export interface UrdDayRow {
  day: string;
  amount: unknown;
}
/** sql/analytics/lines: sale lines of one label and one weight in half grams (null: none recorded). */
export interface LineGroupRow {
  /** JSON list of the line's metal, category, purity and name. */
  label: string;
  halves: number | null;
  lines: unknown;
  value: unknown;
  /** Fixed-width texts: which line of the range came first and last. */
  first_seen: string;
  last_seen: string;
}

export interface AnalyticsRows {
  bills: readonly BillsRow[];
  urdDays: readonly UrdDayRow[];
  lines: readonly LineGroupRow[];
}

export const CATEGORY_LIMIT = 5;
export const TOP_COUNT = 10;
const NO_CATEGORIES: NamedValue[] = [
  { name: 'Gold', value: 0 },
  { name: 'Silver', value: 0 },
  { name: 'Diamond', value: 0 },
];

/**
 * Entries by value, largest first; equal values keep the map's order (the order they were first
 * met). With a limit and more entries than that: the first `limit` and one "Other" with the sum of
 * the rest. Values in whole rupees.
 */
export function rank(map: ReadonlyMap<string, number>, limit?: number): NamedValue[] {
  const sorted = [...map].map(([name, value]) => ({ name, value })).sort((a, b) => b.value - a.value);
  const kept = limit !== undefined && sorted.length > limit ? sorted.slice(0, limit) : sorted;
  const out = kept.map((e) => ({ name: e.name, value: roundRupees(e.value) }));
  if (kept.length < sorted.length) {
    const rest = sorted.slice(kept.length).reduce((sum, e) => sum + e.value, 0);
    out.push({ name: 'Other', value: roundRupees(rest) });
  }
  return out;
}

export interface WeightCount {
  halves: number;
  count: number;
  /** When the weight was last sold: with the top count, the weight that got there first. */
  lastSeen: string;
}

/**
 * The most frequent weight, in half grams, and how often it was sold. Of weights sold equally
 * often, the one that reached that count first, which is the one whose last sale came first.
 */
export function modeWeight(counts: readonly WeightCount[]): { halves: number; count: number } | null {
  let best: WeightCount | null = null;
  for (const c of counts) {
    if (!best || c.count > best.count || (c.count === best.count && c.lastSeen < best.lastSeen)) best = c;
  }
  return best ? { halves: best.halves, count: best.count } : null;
}

/** A line's text field as a name: missing, empty or false-like values take the fallback. */
function nameOf(value: unknown, fallback: string): string {
  return value === null || value === undefined || value === '' || value === false || value === 0 ? fallback : String(value);
}

function readLabel(label: string): unknown[] | null {
  try {
    const parsed: unknown = JSON.parse(label);
    return Array.isArray(parsed) ? parsed : null;
  } catch {
    return null;
  }
}

/** Adds `value` under `key`, remembering where the key was first met. */
function addTo(sums: Map<string, { value: number; first: string }>, key: string, value: number, first: string) {
  const entry = sums.get(key);
  if (!entry) sums.set(key, { value, first });
  else {
    entry.value += value;
    if (first < entry.first) entry.first = first;
  }
}

/** The map of sums in the order the keys were first met. */
function inFirstOrder(sums: Map<string, { value: number; first: string }>): Map<string, number> {
  return new Map([...sums].sort((a, b) => (a[1].first < b[1].first ? -1 : a[1].first > b[1].first ? 1 : 0)).map(([k, e]) => [k, e.value]));
}

function lineFigures(lines: readonly LineGroupRow[]) {
  const categories = new Map<string, { value: number; first: string }>();
  const metals = new Map<string, { value: number; first: string }>();
  const names = new Map<string, { value: number; first: string }>();
  const weights = new Map<string, Map<number, WeightCount>>();
  for (const row of lines) {
    const label = readLabel(row.label);
    if (!label) continue;
    const [metal, category, purity, rawName] = label;
    const value = toNumber(row.value);
    const name = nameOf(rawName, 'Unknown Item');
    addTo(categories, nameOf(category, 'Other'), value, row.first_seen);
    addTo(metals, metalClassOf({ metal, category, purity, name: rawName }), value, row.first_seen);
    addTo(names, name, value, row.first_seen);
    if (row.halves !== null && row.halves !== undefined) {
      const halves = toNumber(row.halves);
      const count = toNumber(row.lines);
      const ofName = weights.get(name) ?? new Map<number, WeightCount>();
      weights.set(name, ofName);
      const seen = ofName.get(halves);
      if (!seen) ofName.set(halves, { halves, count, lastSeen: row.last_seen });
      else {
        seen.count += count;
        if (row.last_seen > seen.lastSeen) seen.lastSeen = row.last_seen;
      }
    }
  }
  const categoryRanking = rank(inFirstOrder(categories), CATEGORY_LIMIT);
  const topOrnaments = rank(inFirstOrder(names)).slice(0, TOP_COUNT);
  const popularWeights = topOrnaments.map(({ name }) => {
    const mode = modeWeight([...(weights.get(name)?.values() ?? [])]);
    return { itemName: name, weight: mode ? mode.halves / 2 : 0, occurrences: mode ? mode.count : 0 };
  });
  return {
    categoryBreakdown: categoryRanking.length > 0 ? categoryRanking : NO_CATEGORIES.map((e) => ({ ...e })),
    metalContribution: rank(inFirstOrder(metals)),
    topOrnaments,
    popularWeights,
  };
}

type DayRow = Extract<BillsRow, { kind: 'day' }>;

function trendOf(range: DayRange, billDays: readonly DayRow[], urdDays: readonly UrdDayRow[], locale?: string): TrendPoint[] {
  const granularity = granularityOf(range);
  const buckets = new Map<string, { order: number; period: string; sales: number; purchases: number }>();
  const bucket = (day: string) => {
    const p = periodOf(day, granularity, locale);
    let b = buckets.get(p.key);
    if (!b) {
      b = { order: p.order, period: p.label, sales: 0, purchases: 0 };
      buckets.set(p.key, b);
    }
    return b;
  };
  for (const d of billDays) {
    const b = bucket(d.day);
    b.sales += toNumber(d.sales);
    b.purchases += toNumber(d.purchases);
  }
  for (const d of urdDays) bucket(d.day).purchases += toNumber(d.amount);
  return [...buckets.values()]
    .sort((a, b) => a.order - b.order)
    .map((b) => ({ period: b.period, sales: roundRupees(b.sales), purchases: roundRupees(b.purchases) }));
}

const sum = <T>(rows: readonly T[], pick: (r: T) => unknown) => rows.reduce((s, r) => s + toNumber(pick(r)), 0);

type SaleRow = Extract<BillsRow, { kind: 'sale' }>;
type CustomerRow = Extract<BillsRow, { kind: 'customer' }>;
const byPlace = (a: { place: unknown }, b: { place: unknown }) => toNumber(a.place) - toNumber(b.place);

/** Everything the screen shows for `range`, from the statements' rows. */
export function buildAnalytics(range: DayRange, rows: AnalyticsRows, locale?: string): AnalyticsData {
  const days = rows.bills.filter((r): r is DayRow => r.kind === 'day');
  const sales = rows.bills.filter((r): r is SaleRow => r.kind === 'sale').sort(byPlace);
  const customers = rows.bills.filter((r): r is CustomerRow => r.kind === 'customer').sort(byPlace);
  return {
    trendData: trendOf(range, days, rows.urdDays, locale),
    ...lineFigures(rows.lines),
    topSales: sales
      .slice(0, TOP_COUNT)
      .map((s) => ({
        id: s.id,
        billNumber: s.bill_number,
        date: s.date,
        customerName: s.name || 'Walk-in Customer',
        total: roundRupees(toNumber(s.total)),
      })),
    topCustomers: customers
      .slice(0, TOP_COUNT)
      .map((c) => ({ customerId: c.id, name: c.name || 'Unknown', totalSales: roundRupees(toNumber(c.total)) })),
    cashVsCredit: { cash: roundRupees(sum(days, (d) => d.cash)), credit: roundRupees(sum(days, (d) => d.credit)) },
    totalRevenue: roundRupees(sum(days, (d) => d.sales)),
    totalExpenses: roundRupees(sum(days, (d) => d.purchases) + sum(rows.urdDays, (d) => d.amount)),
  };
}
