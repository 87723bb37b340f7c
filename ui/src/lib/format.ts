/**
 * Money, weights and numbers as the shop reads them: rupees with "₹" and Indian digit grouping
 * (lakh and crore), weights in grams with three decimals. Typed numbers accept digits and one
 * decimal point only; text that does not read as a number counts as 0.
 */

import { roundTo } from './money';

const groupers = new Map<number, Intl.NumberFormat>();

function grouper(decimals: number): Intl.NumberFormat {
  let f = groupers.get(decimals);
  if (!f) {
    f = new Intl.NumberFormat('en-IN', { minimumFractionDigits: decimals, maximumFractionDigits: decimals });
    groupers.set(decimals, f);
  }
  return f;
}

/** 1234567.5 → "12,34,567.50" (no currency sign). */
export function formatIndian(value: number, decimals = 2): string {
  const n = Number.isFinite(value) ? value : 0;
  // Rounded first, so a sum that is a half (76215.325, held as 76215.32499…) shows as one.
  const text = grouper(decimals).format(roundTo(Math.abs(n), decimals));
  // -0.001 rounds to "0.00": no sign in front of a zero.
  return n < 0 && /[1-9]/.test(text) ? `-${text}` : text;
}

/** 199999 → "₹1,99,999.00"; -50 → "-₹50.00". */
export function formatMoney(value: number, decimals = 2): string {
  const text = formatIndian(value, decimals);
  return text.startsWith('-') ? `-₹${text.slice(1)}` : `₹${text}`;
}

/** 12.3456 → "12.346 g". */
export function formatWeight(grams: number, decimals = 3): string {
  return `${formatIndian(grams, decimals)} g`;
}

/** The number a typed text stands for; anything unreadable is 0. */
export function toNumber(value: unknown): number {
  if (typeof value === 'number') return Number.isFinite(value) ? value : 0;
  if (typeof value !== 'string') return 0;
  const text = value.trim();
  if (text === '' || !/^[-+]?(\d+\.?\d*|\.\d+)$/.test(text)) return 0;
  const n = Number(text);
  return Number.isFinite(n) ? n : 0;
}

/** What a decimal field keeps of typed text: digits and the first decimal point. */
export function keepDecimal(text: string): string {
  let seenPoint = false;
  let out = '';
  for (const ch of text) {
    if (ch >= '0' && ch <= '9') out += ch;
    else if (ch === '.' && !seenPoint) {
      seenPoint = true;
      out += ch;
    }
  }
  return out;
}

/** What a digits-only field keeps of typed text, cut to `maxLength` when given. */
export function keepDigits(text: string, maxLength?: number): string {
  const digits = text.replace(/[^0-9]/g, '');
  return maxLength === undefined ? digits : digits.slice(0, maxLength);
}
