import { localTimestamp } from '../../lib/dates';
import { toNumber } from '../../lib/format';
import { fineWeightOut, outMoreThan, FLAG_MONTHS, SUPPLY_MONTHS } from '../../lib/reports/builders/jobWork';
import { dayOf } from '../../lib/reports/helpers';

/** Grams as whole milligrams, so differences of weights come out exact. */
const mg = (grams: number) => Math.round(grams * 1000);

/** Issued less received, to the milligram: 50.000 − 48.750 = 1.250. */
export const wastageOf = (issued: number, received: number): number => (mg(issued) - mg(received)) / 1000;

const PLAIN_NUMBER = /^(\d+\.?\d*|\.\d+)$/;

/**
 * A typed amount or weight: null when it is fine, else the refusal naming the field. Empty text
 * is 0 unless the field is required; `positive` asks for more than 0.
 */
export function amountError(typed: string, field: string, opts: { required?: boolean; positive?: boolean } = {}): string | null {
  const t = typed.trim();
  if (t === '' && !opts.required && !opts.positive) return null;
  if (!PLAIN_NUMBER.test(t)) return opts.positive ? `${field} must be a number above 0.` : `${field} must be a number of 0 or more.`;
  const n = Number(t);
  if (!Number.isFinite(n)) return `${field} must be a number of 0 or more.`;
  if (opts.positive && !(n > 0)) return `${field} must be a number above 0.`;
  return null;
}

/** What the receipt dialog shows while the received weight is typed. */
export interface ReceiptPreview {
  /** Issued − received, or null while nothing readable is typed. */
  wastage: number | null;
  /** More came back than went out: the receipt cannot be confirmed. */
  overIssued: boolean;
}

export function receiptPreview(issued: unknown, receivedTyped: string): ReceiptPreview {
  const t = receivedTyped.trim();
  if (t === '' || !PLAIN_NUMBER.test(t)) return { wastage: null, overIssued: false };
  const wastage = wastageOf(toNumber(issued), Number(t));
  return { wastage, overIssued: wastage < 0 };
}

/** The issue moment as jobs store it: local "YYYY-MM-DD HH:MM:SS". */
export const issueMoment = (at: Date = new Date()): string => localTimestamp(at).replace('T', ' ');

/** The return day the issue dialog proposes: three days from now (YYYY-MM-DD). */
export function defaultReturnDay(at: Date = new Date()): string {
  const later = new Date(at.getFullYear(), at.getMonth(), at.getDate() + 3, 12);
  return localTimestamp(later).slice(0, 10);
}

/** "kjob_1767…" → "kjob_17675..." as the jobs table shows it. */
export const shortJobId = (id: string): string => `${id.slice(0, 10)}...`;

/** How long a pending job has been out on `today`: nothing to mark, past 11 months, or past a year. */
export type LongOut = 'none' | 'flagged' | 'supplied';

export function longOutOf(issuedDate: unknown, today: string): LongOut {
  const day = dayOf(issuedDate);
  // A job whose issue day cannot be read is marked for a look, not called supplied.
  if (!day) return 'flagged';
  if (outMoreThan(day, today, SUPPLY_MONTHS)) return 'supplied';
  return outMoreThan(day, today, FLAG_MONTHS) ? 'flagged' : 'none';
}

/** The long-out jobs by purity as the database sums them, to the banner's count, weight and fine weight. */
export function longOutTotals(groups: readonly { purity?: unknown; jobs?: unknown; weight?: unknown }[]): { jobs: number; weight: number; fine: number } {
  let jobs = 0;
  let weightMg = 0;
  let fineMg = 0;
  for (const g of groups) {
    const w = toNumber(g.weight);
    jobs += toNumber(g.jobs);
    weightMg += mg(w);
    fineMg += mg(fineWeightOut(w, g.purity) ?? 0);
  }
  return { jobs, weight: weightMg / 1000, fine: fineMg / 1000 };
}
