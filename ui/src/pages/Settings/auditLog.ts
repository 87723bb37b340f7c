/** Paging back through the audit log, and how its rows read. */

export type AuditRow = {
  id: string;
  timestamp: string | null;
  user_id: string | null;
  module: string | null;
  action: string | null;
  record_ref: string | null;
  hostname: string | null;
};

export interface AuditFilters {
  module: string;
  search: string;
}

export const AUDIT_PAGE_SIZE = 500;
// Sorts after every stored timestamp, so the first page starts at the newest row.
const NEWEST = '9999';

/** Parameters of the page after `last` (the first page when there is none). */
export function auditPageParams(filters: AuditFilters, last: AuditRow | undefined, size = AUDIT_PAGE_SIZE): string[] {
  return [filters.module, filters.search.trim().toLowerCase(), last?.timestamp ?? NEWEST, last ? last.id : '', String(size)];
}

const MONTHS = ['Jan', 'Feb', 'Mar', 'Apr', 'May', 'Jun', 'Jul', 'Aug', 'Sep', 'Oct', 'Nov', 'Dec'];

/**
 * A stored timestamp as "14 Dec 2026, 15:30:07", read from the text itself (it is already local
 * time, with or without fractions and offset); "-" when there is none.
 */
export function auditTime(stored: string | null | undefined): string {
  if (!stored) return '-';
  const m = /^(\d{4})-(\d{2})-(\d{2})(?:[T ](\d{2}):(\d{2})(?::(\d{2}))?)?/.exec(stored);
  const month = m ? MONTHS[Number(m[2]) - 1] : undefined;
  if (!m || !month) return stored;
  const date = `${Number(m[3])} ${month} ${m[1]}`;
  return m[4] ? `${date}, ${m[4]}:${m[5]}:${m[6] ?? '00'}` : date;
}
