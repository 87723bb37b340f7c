/** Paging back through the audit log, and how its rows read. */

export type AuditRow = {
  id: string;
  timestamp: string | null;
  user_id: string | null;
  /** The user's name as the users table has it now; none for a user since removed. */
  user_name?: string | null;
  module: string | null;
  action: string | null;
  record_ref: string | null;
  hostname: string | null;
};

export interface AuditFilters {
  module: string;
  search: string;
}

/** Where the next stretch of the log starts: after this row. */
export type AuditCursor = { timestamp: string; id: string };

// Sorts after every stored timestamp, so the first stretch starts at the newest row.
export const NEWEST: AuditCursor = { timestamp: '9999', id: '' };

/** Rows read in one stretch: a page when every row is shown, more while a filter thins them out. */
export const stretchSize = (filters: AuditFilters) => (filters.module || filters.search.trim() ? 5000 : 500);
/** Rows a filtered load gathers before it waits for "Show older entries". */
export const WANTED_PER_LOAD = 200;
/** How long one load keeps reading stretches for a rare filter before it waits. */
export const LOAD_BUDGET_MS = 1500;

/** Parameters of the stretch after `from`. */
export function auditStretchParams(filters: AuditFilters, from: AuditCursor, size = stretchSize(filters)): string[] {
  return [filters.module, filters.search.trim().toLowerCase(), from.timestamp, from.id, String(size)];
}

/** Parameters of the question where that stretch ended. */
export function stretchEndParams(from: AuditCursor, size: number): string[] {
  return [from.timestamp, from.id, String(size - 1)];
}

export interface AuditLoad {
  rows: AuditRow[];
  /** Where the next load starts; null once the oldest row has been read. */
  next: AuditCursor | null;
}

export interface AuditReader {
  stretch: (params: string[]) => Promise<AuditRow[]>;
  stretchEnd: (params: string[]) => Promise<{ timestamp: string; id: string }[]>;
  now?: () => number;
  /** True once a newer load has started: this one stops and gives nothing. */
  cancelled?: () => boolean;
}

/**
 * The rows after `from`: one stretch when nothing is filtered; with a filter, stretch after
 * stretch until enough rows are found, the oldest row is reached or the time is up, so each read
 * is short and the screen says how far back it has looked.
 */
export async function loadOlder(reader: AuditReader, filters: AuditFilters, from: AuditCursor): Promise<AuditLoad | null> {
  const now = reader.now ?? Date.now;
  const filtered = stretchSize(filters) !== stretchSize({ module: '', search: '' });
  const size = stretchSize(filters);
  const started = now();
  const rows: AuditRow[] = [];
  let cursor: AuditCursor = from;
  for (;;) {
    const [found, end]: [AuditRow[], { timestamp: string; id: string }[]] = await Promise.all([
      reader.stretch(auditStretchParams(filters, cursor, size)),
      reader.stretchEnd(stretchEndParams(cursor, size)),
    ]);
    if (reader.cancelled?.()) return null;
    rows.push(...found);
    const last = end[0];
    if (!last) return { rows, next: null };
    cursor = { timestamp: last.timestamp, id: last.id };
    if (!filtered || rows.length >= WANTED_PER_LOAD || now() - started >= LOAD_BUDGET_MS) return { rows, next: cursor };
  }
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

/**
 * Who did it, as the log shows it: the user's name, with the id for a hover; a user no longer on
 * the users list shows the id the row kept.
 */
export function auditUser(row: Pick<AuditRow, 'user_id' | 'user_name'>): { shown: string; hover: string | undefined } {
  const id = row.user_id ?? '';
  const name = (row.user_name ?? '').trim();
  return name ? { shown: name, hover: id || undefined } : { shown: id, hover: undefined };
}
