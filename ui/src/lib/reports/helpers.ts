import { displayDate } from '../dates';
import { toNumber } from '../format';
import { roundTo } from '../money';

/** Small helpers every report builder shares. */

/** A number value, stored as a number or as text; anything else is 0. */
export const num = (value: unknown): number => toNumber(value);

// Reports round hundreds of thousands of amounts, and roundTo works on the number's text. Only a
// value within a hair of a half needs that (8133.185 is held as 8133.18499…); any other rounds
// the same by arithmetic, to the same double.
function rounded(value: unknown, decimals: number, scale: number): number {
  const n = num(value);
  const scaled = n * scale;
  const fraction = scaled - Math.floor(scaled);
  if (Math.abs(fraction - 0.5) > 1e-4 && Math.abs(scaled) < 1e11) return Math.round(scaled) / scale + 0;
  return roundTo(n, decimals);
}

/** Rounded to the paisa (halves up); non-numbers 0. */
export const r2 = (value: unknown): number => rounded(value, 2, 100);
/** Rounded to the milligram (halves up); non-numbers 0. */
export const r3 = (value: unknown): number => rounded(value, 3, 1000);

/** "01/03/2026 – 31/03/2026" for a range of YYYY-MM-DD days. */
export const periodLabel = (from: string, to: string): string => `${displayDate(from)} – ${displayDate(to)}`;

/** A non-empty text whose first 10 characters lie between the two days, both included. */
export function inRange(text: unknown, from: string, to: string): boolean {
  if (typeof text !== 'string' || text === '') return false;
  const day = text.slice(0, 10);
  return day >= from && day <= to;
}

/** A stored JSON column: an object as it is, text parsed; unreadable or null gives the fallback. */
export function readJson<T>(value: unknown, fallback: T): T {
  if (value === null || value === undefined) return fallback;
  if (typeof value === 'object') return value as T;
  if (typeof value !== 'string' || value.trim() === '') return fallback;
  try {
    const parsed: unknown = JSON.parse(value);
    return parsed === null || parsed === undefined ? fallback : (parsed as T);
  } catch {
    return fallback;
  }
}

/** A stored list column (items, payments): anything but a list reads as empty. */
export function readList(value: unknown): Record<string, unknown>[] {
  const parsed = readJson<unknown>(value, []);
  return Array.isArray(parsed) ? parsed.filter((e): e is Record<string, unknown> => !!e && typeof e === 'object') : [];
}

const CANONICAL = /^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}$/;
const ZONED = /(?:Z|[+-]\d{2}:?\d{2})$/;
const ISO_LIKE = /^(\d{4})-(\d{2})-(\d{2})(?:[T ](\d{2}):(\d{2})(?::(\d{2}))?)?/;
const DAY_FIRST = /^(\d{1,2})\/(\d{1,2})\/(\d{4})(?:[ ,T]+(\d{1,2}):(\d{2})(?::(\d{2}))?)?$/;
const pad = (n: number) => String(n).padStart(2, '0');

/**
 * A stored date or moment in one comparable form, local time: "YYYY-MM-DD" for a day,
 * "YYYY-MM-DDTHH:MM:SS" for a moment. Screens store moments with a "T" or a blank, days as
 * YYYY-MM-DD or (older rows) DD/MM/YYYY, and now and then a UTC text ending in Z; compared as
 * stored, "2026-03-01 18:00:00" sorts before "2026-03-01T09:00:00". Unreadable text gives "".
 */
export function stamp(value: unknown): string {
  if (typeof value !== 'string') return '';
  // The form nearly every row has, as the screens and the back end write it.
  if (CANONICAL.test(value) && validDay(value.slice(0, 10))) return value;
  const text = value.trim();
  if (text === '') return '';
  if (text.includes('T') && ZONED.test(text)) {
    const at = new Date(text);
    if (Number.isNaN(at.getTime())) return '';
    return `${at.getFullYear()}-${pad(at.getMonth() + 1)}-${pad(at.getDate())}T${pad(at.getHours())}:${pad(at.getMinutes())}:${pad(at.getSeconds())}`;
  }
  let m = ISO_LIKE.exec(text);
  let [y, mo, d, h, mi, s] = m ? [m[1], m[2], m[3], m[4], m[5], m[6]] : [];
  if (!m) {
    m = DAY_FIRST.exec(text);
    if (!m) return '';
    [y, mo, d, h, mi, s] = [m[3], pad(Number(m[2])), pad(Number(m[1])), m[4] && pad(Number(m[4])), m[5], m[6]];
  }
  const day = `${y}-${mo}-${d}`;
  if (!validDay(day)) return '';
  return h === undefined ? day : `${day}T${h}:${mi}:${s ?? '00'}`;
}

/** The day (YYYY-MM-DD) of a stored date or moment; "" when it is none. */
export const dayOf = (value: unknown): string => stamp(value).slice(0, 10);

const MONTH_DAYS = [31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31];

const knownDays = new Map<string, boolean>();

function validDay(day: string): boolean {
  let known = knownDays.get(day);
  if (known === undefined) {
    known = checkDay(day);
    if (knownDays.size < 100_000) knownDays.set(day, known);
  }
  return known;
}

function checkDay(day: string): boolean {
  if (!/^\d{4}-\d{2}-\d{2}$/.test(day)) return false;
  const y = Number(day.slice(0, 4));
  const m = Number(day.slice(5, 7));
  const d = Number(day.slice(8, 10));
  if (m < 1 || m > 12 || d < 1) return false;
  const leap = y % 4 === 0 && (y % 100 !== 0 || y % 400 === 0);
  return d <= (m === 2 && leap ? 29 : MONTH_DAYS[m - 1]!);
}

/** Calendar days from one YYYY-MM-DD day to another (negative when `to` is earlier); NaN when either is no day. */
export function daysBetween(from: string, to: string): number {
  if (!validDay(from) || !validDay(to)) return Number.NaN;
  const utc = (day: string) => {
    const [y, m, d] = day.split('-').map(Number) as [number, number, number];
    return Date.UTC(y, m - 1, d);
  };
  return Math.round((utc(to) - utc(from)) / 86_400_000);
}

/** Plain text of a stored value; null and undefined are "". */
export const text = (value: unknown): string => (value === null || value === undefined ? '' : String(value));

const MONTH_NAMES = ['January', 'February', 'March', 'April', 'May', 'June', 'July', 'August', 'September', 'October', 'November', 'December'];

/** The calendar months a range of days touches, each cut to the range; a range it cannot read is one piece. */
export function monthsOf(from: string, to: string): { from: string; to: string; label: string }[] {
  const a = /^(\d{4})-(\d{2})-(\d{2})$/.exec(from);
  const b = /^(\d{4})-(\d{2})-(\d{2})$/.exec(to);
  if (!a || !b) return [{ from, to, label: `${from} – ${to}` }];
  if (from > to) return [];
  const out: { from: string; to: string; label: string }[] = [];
  let year = Number(a[1]);
  let month = Number(a[2]);
  const lastYear = Number(b[1]);
  const lastMonth = Number(b[2]);
  while (year < lastYear || (year === lastYear && month <= lastMonth)) {
    const first = `${year}-${pad(month)}-01`;
    const last = `${year}-${pad(month)}-${pad(new Date(Date.UTC(year, month, 0)).getUTCDate())}`;
    out.push({ from: first < from ? from : first, to: last > to ? to : last, label: `${MONTH_NAMES[month - 1]} ${year}` });
    month += 1;
    if (month > 12) {
      month = 1;
      year += 1;
    }
  }
  return out;
}
