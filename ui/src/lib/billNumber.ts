/**
 * The number proposed for the next bill. Estimates are numbered "EST-<n>", invoices "<n>"; a
 * number freed by a deleted bill is offered again before the next new one. The two lookups are
 * catalogue statements; this module turns what they return into the number.
 */

export type BillSeries = 'EST' | 'INV';

/** What one lookup gave: its first row, nothing, or the error it failed with (counts as nothing). */
export type LookupResult = { bill_number?: unknown } | null | undefined | Error;

export const seriesOf = (billType: string): BillSeries => (billType === 'Estimate' ? 'EST' : 'INV');

/** The number shown when proposing fails altogether. */
export const fallbackNumber = (series: BillSeries): string => (series === 'EST' ? 'EST-1' : '1');

function numberOf(row: LookupResult): string | null {
  if (!row || row instanceof Error) return null;
  const n = row.bill_number;
  if (typeof n === 'number' && Number.isFinite(n)) return String(n);
  return typeof n === 'string' && n.trim() !== '' ? n.trim() : null;
}

/**
 * The lowest freed number when there is one, else the highest number in use plus 1 (1 when none
 * is in use or it does not read as a number).
 */
export function proposedNumber(series: BillSeries, freedRow: LookupResult, highestRow: LookupResult): string {
  const freed = numberOf(freedRow);
  if (freed !== null) return freed;
  const highest = numberOf(highestRow);
  const digits = highest === null ? null : /^\d+/.exec(series === 'EST' ? highest.slice(4) : highest);
  const next = digits ? Number(digits[0]) + 1 : 1;
  return series === 'EST' ? `EST-${next}` : String(next);
}
