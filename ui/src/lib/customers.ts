import { toNumber } from './format';

/**
 * A customer as every screen sees it: the `customers` row with its type, points and advance
 * made readable.
 */
export interface Customer {
  id: string;
  name: string;
  phone: string;
  email: string | null;
  address: string | null;
  city: string | null;
  state: string | null;
  dob: string | null;
  pan_number: string | null;
  gstin: string | null;
  loyalty_points: number;
  /** As stored: the dialog's type, or a loyalty tier the back end set on a bill save. */
  tier: string | null;
  /** `tier`, else an older `customer_type` column, else "Retail". */
  customer_type: string;
  referred_by: string | null;
  advance_balance: number;
  anniversary: string | null;
  created_at: string | null;
}

/** Text of a column, or null when it is missing or blank. */
export function textOrNull(value: unknown): string | null {
  if (value === null || value === undefined) return null;
  const text = String(value);
  return text.trim() === '' ? null : text;
}

/**
 * A `customers` row (SELECT *) as the screens hold it, built field by field so that columns the
 * screens do not use stay behind.
 */
export function toCustomer(row: Record<string, unknown>): Customer {
  const name = row.name == null ? '' : String(row.name);
  const phone = row.phone == null ? '' : String(row.phone);
  return {
    id: String(row.id ?? ''),
    name,
    phone,
    email: textOrNull(row.email),
    address: textOrNull(row.address),
    city: textOrNull(row.city),
    state: textOrNull(row.state),
    dob: textOrNull(row.dob),
    pan_number: textOrNull(row.pan_number),
    gstin: textOrNull(row.gstin),
    loyalty_points: toNumber(row.loyalty_points),
    tier: textOrNull(row.tier),
    customer_type: textOrNull(row.tier) ?? textOrNull(row.customer_type) ?? 'Retail',
    referred_by: textOrNull(row.referred_by),
    advance_balance: toNumber(row.advance_balance),
    anniversary: textOrNull(row.anniversary),
    created_at: textOrNull(row.created_at),
  };
}
