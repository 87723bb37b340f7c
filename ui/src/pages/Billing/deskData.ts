import freedEstSql from '@sql/bills/freed_number_est.sql?raw';
import freedInvSql from '@sql/bills/freed_number_inv.sql?raw';
import highestEstSql from '@sql/bills/highest_number_est.sql?raw';
import highestInvSql from '@sql/bills/highest_number_inv.sql?raw';
import previousDuesSql from '@sql/bills/previous_dues.sql?raw';
import activeUsersSql from '@sql/users/active.sql?raw';
import { fallbackNumber, proposedNumber, seriesOf, type LookupResult } from '../../lib/billNumber';
import type { Row, SqlValue } from '../../lib/db';
import { toNumber } from '../../lib/format';

/** The desk's reads. Each one is quick on a shop with years of bills (indexed lookups). */

export type Query = (sql: string, params?: readonly SqlValue[]) => Promise<Row[]>;

const firstRow = async (query: Query, sql: string, params: readonly SqlValue[]): Promise<LookupResult> => {
  try {
    return ((await query(sql, params))[0] ?? null) as LookupResult;
  } catch (error) {
    return error instanceof Error ? error : new Error(String(error));
  }
};

/** The number offered for a new bill of this type: a freed one first, else the next one. */
export async function proposeBillNumber(billType: string, query: Query, log: Pick<Console, 'error'> = console): Promise<string> {
  const series = seriesOf(billType);
  try {
    const [freed, highest] = await Promise.all([
      firstRow(query, series === 'EST' ? freedEstSql : freedInvSql, [series]),
      firstRow(query, series === 'EST' ? highestEstSql : highestInvSql, []),
    ]);
    return proposedNumber(series, freed, highest);
  } catch (error) {
    log.error('Failed to propose a bill number', error);
    return fallbackNumber(series);
  }
}

/** What the customer still owes on earlier bills (drafts and the bill being edited left out). */
export async function readPreviousDues(
  customerId: string | null | undefined,
  editingBillId: string | null | undefined,
  query: Query,
  log: Pick<Console, 'error'> = console,
): Promise<number> {
  if (!customerId) return 0;
  try {
    const rows = await query(previousDuesSql, [customerId, editingBillId ?? '']);
    return toNumber(rows[0]?.total_due);
  } catch (error) {
    log.error('Failed to read previous dues', error);
    return 0;
  }
}

export interface SalesPerson {
  id: string;
  name: string;
}

export async function readSalesPeople(query: Query, log: Pick<Console, 'error'> = console): Promise<SalesPerson[]> {
  try {
    const rows = await query(activeUsersSql, []);
    return rows.map((r) => ({ id: String(r.id ?? ''), name: String(r.name ?? '') }));
  } catch (error) {
    log.error('Failed to read the sales people', error);
    return [];
  }
}

/** The signed-in user when listed, otherwise the first; '' for an empty list. */
export const preselectedSalesPerson = (people: readonly SalesPerson[], userId: string | null | undefined): string =>
  people.find((p) => p.id === userId)?.id ?? people[0]?.id ?? '';
