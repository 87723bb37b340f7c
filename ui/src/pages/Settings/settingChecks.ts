/** The checks and conversions of the settings the owner types in. */
import type { CreditConfig, Shortcuts } from '../../shell/settingsStore';

export const BAD_GSTIN = 'That GSTIN does not look right (15 characters, e.g. 24ABCDE1234F1Z5).';
export const BAD_IFSC = 'IFSC is 11 characters, e.g. SBIN0001234.';
export const shortcutTaken = (letter: string) => `“${letter}” is already used for another shortcut.`;

const SHOP_GSTIN = /^\d{2}[A-Z]{5}\d{4}[A-Z][A-Z0-9]Z[A-Z0-9]$/;
const IFSC = /^[A-Z]{4}0[A-Z0-9]{6}$/;

export type Checked<T> = { ok: true; value: T } | { ok: false; error: string };

/** The shop's GSTIN: empty, or the 15-character form; a valid one also gives the state code. */
export function checkShopGstin(typed: string): Checked<{ gstin: string; stateCode?: string }> {
  const gstin = typed.trim().toUpperCase();
  if (gstin === '') return { ok: true, value: { gstin } };
  if (!SHOP_GSTIN.test(gstin)) return { ok: false, error: BAD_GSTIN };
  return { ok: true, value: { gstin, stateCode: gstin.slice(0, 2) } };
}

export function checkIfsc(typed: string): Checked<string> {
  const ifsc = typed.trim().toUpperCase();
  if (ifsc !== '' && !IFSC.test(ifsc)) return { ok: false, error: BAD_IFSC };
  return { ok: true, value: ifsc };
}

export const accountNumberOf = (typed: string) => typed.replace(/\s+/g, '');

export type ShortcutKey = 'newBill' | 'dayBook' | 'creditModule';
export const SHORTCUT_KEYS: readonly ShortcutKey[] = ['newBill', 'dayBook', 'creditModule'];

/**
 * A character typed into a shortcut field: upper-cased; nothing to store when the field is
 * empty or unchanged; refused when another shortcut uses it.
 */
export function shortcutChange(current: Shortcuts, key: ShortcutKey, typed: string): Checked<Partial<Shortcuts> | null> {
  const letter = typed.trim().slice(-1).toUpperCase();
  if (letter === '' || letter === current[key]) return { ok: true, value: null };
  if (SHORTCUT_KEYS.some((other) => other !== key && current[other].toUpperCase() === letter)) {
    return { ok: false, error: shortcutTaken(letter) };
  }
  return { ok: true, value: { [key]: letter } };
}

const number = (typed: string) => (typed.trim() === '' ? NaN : Number(typed.replace(/,/g, '')));

/** The credit rules as typed: money at least 0 (unreadable stays as stored), due days a whole number from 1, 30 when unreadable. */
export function creditValue(key: keyof CreditConfig, typed: string, stored: number): number {
  const value = number(typed);
  if (key === 'dueDays') return Number.isFinite(value) ? Math.max(1, Math.trunc(value)) : 30;
  return Number.isFinite(value) ? Math.max(0, value) : stored;
}

/** A GST rate between 0 and 28 %; null when the text is no number. */
export function gstRateValue(typed: string): number | null {
  const value = number(typed);
  return Number.isFinite(value) ? Math.min(28, Math.max(0, value)) : null;
}
