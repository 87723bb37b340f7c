import type { Customer } from './customers';

type Searchable = Pick<Customer, 'searchKey'>;

/**
 * The customers whose name contains `text` without regard to case, or whose phone contains it,
 * in list order, at most `limit` of them. Blank text matches everyone. One pass over the
 * precomputed keys: no lower-casing per customer per keystroke.
 */
export function searchCustomers<T extends Searchable>(list: readonly T[], text: string, limit = Infinity): T[] {
  const needle = text.toLowerCase().replaceAll('\u0000', '');
  if (needle.trim() === '') return list.slice(0, Math.min(list.length, limit));
  const found: T[] = [];
  for (const customer of list) {
    if (found.length >= limit) break;
    if (customer.searchKey.includes(needle)) found.push(customer);
  }
  return found;
}

/** The customer whose name is `text`, both trimmed, without regard to case. */
export function findByExactName<T extends Pick<Customer, 'name'>>(list: readonly T[], text: string): T | undefined {
  const wanted = text.trim().toLowerCase();
  if (wanted === '') return undefined;
  return list.find((c) => c.name.trim().toLowerCase() === wanted);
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

export const TYPE_FILTERS: readonly { value: string; label: string }[] = [
  { value: '', label: 'All Tiers' },
  { value: 'Retail', label: 'Retail Customer' },
  { value: 'Wholesale', label: 'Wholesale / B2B' },
  { value: 'VIP', label: 'VIP' },
];

export const SORTS: readonly { value: DirectorySort; label: string }[] = [
  { value: 'name', label: 'Sort: Name (A-Z)' },
  { value: 'points', label: 'Sort: Highest Points' },
  { value: 'newest', label: 'Sort: Newest First' },
];

type Listed = Pick<Customer, 'searchKey' | 'customer_type' | 'loyalty_points' | 'created_at'>;

/**
 * The list in the chosen order. It arrives in name order, so that sort keeps it; the others are
 * stable, so equal points or equal dates stay in name order. A new list, the store's untouched.
 */
export function sortCustomers<T extends Listed>(list: readonly T[], sort: DirectorySort): T[] {
  const rows = list.slice();
  if (sort === 'points') return rows.sort((a, b) => b.loyalty_points - a.loyalty_points);
  if (sort === 'newest') return rows.sort((a, b) => compareDesc(a.created_at, b.created_at));
  return rows;
}

/** The customers that pass the search, type and least-points filters, in the order given. */
export function filterCustomers<T extends Listed>(list: readonly T[], f: Omit<DirectoryFilters, 'sort'>): T[] {
  const min = f.minPoints.trim() === '' ? Number.NaN : Number(f.minPoints);
  const rows = searchCustomers(list, f.search);
  if (f.type === '' && Number.isNaN(min)) return rows;
  return rows.filter((c) => (f.type === '' || c.customer_type === f.type) && (Number.isNaN(min) || c.loyalty_points >= min));
}

/** The directory's rows: sorted once, then filtered (sorting is the slow part on a long list). */
export const directoryView = <T extends Listed>(list: readonly T[], f: DirectoryFilters): T[] =>
  filterCustomers(sortCustomers(list, f.sort), f);

// Newest first; customers without a creation time go last.
function compareDesc(a: string | null, b: string | null): number {
  if (a === b) return 0;
  if (a === null) return 1;
  if (b === null) return -1;
  return a < b ? 1 : -1;
}

/** A ten-digit phone as "98765 43210"; anything else unchanged. */
export function splitPhone(phone: string): string {
  return /^\d{10}$/.test(phone) ? `${phone.slice(0, 5)} ${phone.slice(5)}` : phone;
}

/** The first two letters of a name in upper case, for the badge. */
export function nameBadge(name: string): string {
  return [...name.trim()].slice(0, 2).join('').toUpperCase() || '?';
}
