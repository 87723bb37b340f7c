import { displayDate } from '../dates';
import { toNumber } from '../format';
import { roundTo } from '../money';

/** Small helpers every report builder shares. */

/** A number value, stored as a number or as text; anything else is 0. */
export const num = (value: unknown): number => toNumber(value);

/** Rounded to the paisa (halves up); non-numbers 0. */
export const r2 = (value: unknown): number => roundTo(num(value), 2);
/** Rounded to the milligram (halves up); non-numbers 0. */
export const r3 = (value: unknown): number => roundTo(num(value), 3);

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
