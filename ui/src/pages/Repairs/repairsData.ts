import anyCustomerSql from '@sql/repairs/any_customer.sql?raw';
import boardColumnSql from '@sql/repairs/board_column.sql?raw';
import byIdSql from '@sql/repairs/by_id.sql?raw';
import freeNumberSql from '@sql/repairs/free_number.sql?raw';
import insertSql from '@sql/repairs/insert.sql?raw';
import karigarsSql from '@sql/repairs/karigars.sql?raw';
import pageSql from '@sql/repairs/page.sql?raw';
import stageCountsSql from '@sql/repairs/stage_counts.sql?raw';
import { invoke } from '../../host';
import { dbExecute, dbQuery } from '../../lib/db';
import { sessionStore } from '../../shell/sessionStore';
import { isTicketClash, newRepairIds, type RepairRow, type Stage, type TicketValues } from './repairs';

export const PAGE_SIZE = 50;

export type StageCounts = Record<Stage, number> & { total: number };

/** How many tickets match the search, in all and stage by stage. */
export async function stageCounts(search: string): Promise<StageCounts> {
  const r = (await dbQuery(stageCountsSql, [search.trim()]))[0] ?? {};
  const n = (k: string) => Number(r[k] ?? 0) || 0;
  return { total: n('total'), received: n('received'), in_progress: n('in_progress'), ready: n('ready'), delivered: n('delivered') };
}

/** The newest `limit` tickets of a stage that match the search. */
export const boardColumn = (stage: Stage, search: string, limit: number) =>
  dbQuery(boardColumnSql, [stage, search.trim(), String(limit)]) as unknown as Promise<RepairRow[]>;

/** A page of every ticket matching the search, newest first. */
export const listPage = (search: string, offset: number) =>
  dbQuery(pageSql, [search.trim(), String(PAGE_SIZE), String(offset)]) as unknown as Promise<RepairRow[]>;

export async function repairById(id: string): Promise<RepairRow | null> {
  return ((await dbQuery(byIdSql, [id])) as unknown as RepairRow[])[0] ?? null;
}

export async function anyCustomer(): Promise<boolean> {
  return Number((await dbQuery(anyCustomerSql))[0]?.any_customer ?? 0) > 0;
}

export interface KarigarOption {
  id: string;
  name: string;
  is_active: number;
}

export const karigarOptions = () => dbQuery(karigarsSql) as unknown as Promise<KarigarOption[]>;

/** Random draws before the lowest free number is asked for. */
const RANDOM_TRIES = 25;

/**
 * Opens the ticket. Its receipt number is drawn at random from REP-1000 to REP-9999; a number
 * already given is drawn again (after a few misses the lowest free one is taken), so a clash never
 * fails the ticket. Answers false when the statement stored nothing.
 */
export async function createRepair(
  v: TicketValues,
  now: () => number = Date.now,
  random: () => number = Math.random,
): Promise<{ id: string; receipt: string } | null> {
  let ms = now();
  for (let attempt = 0; ; attempt++) {
    let ids = newRepairIds(ms, random);
    if (attempt >= RANDOM_TRIES) {
      const free = (await dbQuery(freeNumberSql))[0]?.receipt_number;
      if (typeof free !== 'string') throw new Error('Every receipt number from REP-1000 to REP-9999 is in use.');
      ids = { ...ids, receipt: free };
    }
    try {
      const changed = await dbExecute(insertSql, [
        ids.id,
        ids.receipt,
        v.customerId,
        v.karigarId,
        v.item,
        v.issue,
        v.receivedDate,
        v.expectedDate,
        String(v.estimate),
        v.notes,
      ]);
      return changed === 1 ? ids : null;
    } catch (e) {
      if (!isTicketClash(e) || attempt >= RANDOM_TRIES + 5) throw e;
      ms += 1;
    }
  }
}

/** Moves a ticket to a stage through the back end; a refusal rejects with its text. */
export const updateRepairStatus = (repairId: string, status: Stage, actualCost: number) =>
  invoke<{ repairId: string; status: string }>('secure_update_repair_status', {
    token: sessionStore.get().token ?? '',
    repairId,
    status,
    actualCost,
  });
