import { round2 } from './money';
import { FINE_22K } from './rates';

/**
 * Live rates from the bullion feed: a text sheet of rows such as
 * "1  GOLD 999 IMP  73,450  73,600  74,100  72,900" (serial, name, four quotes). Gold is quoted
 * per 10 g of 24K, silver per kilogram.
 */

export interface LiveRates {
  gold22: number;
  gold24: number;
  silver: number;
  /** When the answer came. */
  at: Date;
}

interface FeedRow {
  name: string;
  rate: number;
}

const VALUE = String.raw`(-|[\d,]+(?:\.\d+)?)`;
// The lazy name takes the shortest text that leaves exactly four value fields at the end.
const ROW = new RegExp(String.raw`^ *\d+ +(.*?) +${VALUE} +${VALUE} +${VALUE} +${VALUE} *$`);

const GOLD_PATTERNS = [/GOLD *999 *IMP/i, /GOLD +COSTING/i, /GOLD *999/i];
const SILVER_PATTERNS = [/SILVER +COSTING/i, /SILVER *999.*\b1 *KG\b/i, /SILVER *999/i];

/** A value field as a rate: commas dropped, above 0, else none. */
function quote(field: string): number | null {
  if (field === '-') return null;
  const n = Number(field.replace(/,/g, ''));
  return Number.isFinite(n) && n > 0 ? n : null;
}

/** The rows of the sheet that have a name and a rate (the first usable of the first two quotes). */
export function feedRows(text: string): FeedRow[] {
  const rows: FeedRow[] = [];
  for (const raw of text.split(/\r?\n/)) {
    const m = ROW.exec(raw.replace(/\t/g, ' '));
    if (!m) continue;
    const name = m[1]!.replace(/\s+/g, ' ').trim();
    const rate = quote(m[2]!) ?? quote(m[3]!);
    if (name === '' || name === '-' || rate === null) continue;
    rows.push({ name, rate });
  }
  return rows;
}

/** The rate of the first row matching the first pattern that has one in range. */
function pick(rows: FeedRow[], patterns: RegExp[], min: number, max: number): number | null {
  for (const pattern of patterns) {
    const row = rows.find((r) => pattern.test(r.name) && r.rate >= min && r.rate <= max);
    if (row) return row.rate;
  }
  return null;
}

/** Rates per gram from the feed text, or null when it holds no gold or no silver rate. */
export function parseBullionFeed(text: string, now: Date): LiveRates | null {
  const rows = feedRows(text);
  const gold = pick(rows, GOLD_PATTERNS, 20000, 1000000);
  const silver = pick(rows, SILVER_PATTERNS, 20000, 2000000);
  if (gold === null || silver === null) return null;
  const gold24 = gold / 10;
  return { gold22: round2(gold24 * FINE_22K), gold24: round2(gold24), silver: round2(silver / 1000), at: now };
}
