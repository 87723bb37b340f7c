import { format, isValid, parse } from 'date-fns';

/**
 * Times the front end writes are local, without a zone: YYYY-MM-DDTHH:MM:SS for moments and
 * YYYY-MM-DD for days. Bill dates are typed as day/month/year.
 */

/** The local moment as YYYY-MM-DDTHH:MM:SS. */
export function localTimestamp(at: Date = new Date()): string {
  return format(at, "yyyy-MM-dd'T'HH:mm:ss");
}

/** The local day as YYYY-MM-DD. */
export function localDate(at: Date = new Date()): string {
  return localTimestamp(at).slice(0, 10);
}

const TYPED_DATE = /^(\d{1,2})\/(\d{1,2})\/(\d{4})$/;

/**
 * A typed "d/m/yyyy" with the current time of day. Day and month go through calendar
 * arithmetic, so 31/4/2025 is 1 May. Text that is not such a date gives the current moment.
 */
export function billDateToTimestamp(typed: string, now: Date = new Date()): string {
  const m = TYPED_DATE.exec(typed.trim());
  if (!m) return localTimestamp(now);
  const at = new Date(now.getTime());
  // One call, so a day that does not fit the month rolls over instead of being clamped.
  at.setFullYear(Number(m[3]), Number(m[2]) - 1, Number(m[1]));
  return localTimestamp(at);
}

/** A stored date or timestamp as dd/MM/yyyy; text that is not a date comes back unchanged. */
export function displayDate(stored: string | null | undefined): string {
  if (stored == null) return '';
  const day = /^(\d{4}-\d{2}-\d{2})(?:$|[T ])/.exec(stored);
  if (!day) return stored;
  const parsed = parse(day[1]!, 'yyyy-MM-dd', new Date(2000, 0, 1));
  return isValid(parsed) ? format(parsed, 'dd/MM/yyyy') : stored;
}

/** A range of local days, YYYY-MM-DD, both ends included. */
export interface DayRange {
  from: string;
  to: string;
}

/** The first year of the Indian financial year (1 April to 31 March) that `now` falls in. */
export function financialYearOf(now: Date): number {
  return now.getMonth() >= 3 ? now.getFullYear() : now.getFullYear() - 1;
}
