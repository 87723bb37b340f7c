import type { Customer } from './customers';

/**
 * The typed text as the back end's search takes it: blanks of any kind become one space, none at
 * either end. The back end looks for customers with a word starting with each word typed.
 */
export function searchText(text: string): string {
  return text.replaceAll('\u0000', '').replace(/\s+/g, ' ').trim();
}

/** The customer's name is the text, both trimmed, without regard to case. */
export function isExactName(customer: Pick<Customer, 'name'>, text: string): boolean {
  const wanted = text.trim().toLowerCase();
  return wanted !== '' && customer.name.trim().toLowerCase() === wanted;
}

export type DirectorySort = 'name' | 'points' | 'newest';

export interface DirectoryFilters {
  search: string;
  /** A customer type to match exactly, or empty for all. */
  type: string;
  /** Least loyalty points, as typed; blank for no limit. */
  minPoints: string;
  sort: DirectorySort;
}

export const SORTS: readonly { value: DirectorySort; label: string }[] = [
  { value: 'name', label: 'Sort: Name (A-Z)' },
  { value: 'points', label: 'Sort: Highest Points' },
  { value: 'newest', label: 'Sort: Newest First' },
];

/** The type a customer without one reads as. */
export const NO_TYPE = 'Retail';

// The labels the filter has always given these types; the loyalty tiers a bill save sets, and the
// dialog's types, read as stored with a capital.
const TYPE_LABELS: Record<string, string> = { Retail: 'Retail Customer', Wholesale: 'Wholesale / B2B', VIP: 'VIP' };
// Types in the order a shop thinks of them: the dialog's, then the loyalty tiers from low to high.
const TYPE_ORDER = ['Walk-in', 'Regular', 'Retail', 'Wholesale', 'VIP', 'standard', 'silver', 'gold', 'platinum'];

export interface TypeOption {
  value: string;
  label: string;
}

const typeLabel = (type: string) => TYPE_LABELS[type] ?? type.charAt(0).toUpperCase() + type.slice(1);

/**
 * The type filter's choices: "All Tiers", then each type the customers have (a blank one counts
 * as "Retail"), known ones in their usual order and the rest alphabetically. `chosen` stays on
 * offer even when no customer has it any more, so the filter never shows a choice it lacks.
 */
export function typeOptions(stored: readonly { tier: unknown }[], chosen = ''): TypeOption[] {
  const types = new Set<string>();
  for (const row of stored) {
    const t = typeof row.tier === 'string' ? row.tier.trim() : '';
    types.add(t === '' ? NO_TYPE : t);
  }
  if (chosen !== '') types.add(chosen);
  const rank = (t: string) => {
    const i = TYPE_ORDER.indexOf(t);
    return i < 0 ? TYPE_ORDER.length : i;
  };
  const sorted = [...types].sort((a, b) => rank(a) - rank(b) || a.localeCompare(b));
  return [{ value: '', label: 'All Tiers' }, ...sorted.map((t) => ({ value: t, label: typeLabel(t) }))];
}

/** The directory statements' filter parameters: words, type, least points (null for no limit). */
export function directoryParams(f: Omit<DirectoryFilters, 'sort'>): [string, string, string | null] {
  const min = f.minPoints.trim();
  return [searchText(f.search), f.type, /^\d+$/.test(min) ? min : null];
}

/** A ten-digit phone as "98765 43210"; anything else unchanged. */
export function splitPhone(phone: string): string {
  return /^\d{10}$/.test(phone) ? `${phone.slice(0, 5)} ${phone.slice(5)}` : phone;
}

/** The first two letters of a name in upper case, for the badge. */
export function nameBadge(name: string): string {
  return [...name.trim()].slice(0, 2).join('').toUpperCase() || '?';
}
