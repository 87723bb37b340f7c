import huidMatchSql from '@sql/items/huid_match.sql?raw';
import { invoke } from '../host';
import type { BillLine } from '../lib/computeLine';
import { dbExecute, dbQuery } from '../lib/db';
import type { StockItem } from '../lib/lineEntry';
import { markSoldLines, type StockFailure, type StockMarkingDeps } from '../lib/stockMarking';
import { sessionStore } from '../shell/sessionStore';

/**
 * Stock as the sales desk sees it: the piece in stock that carries a typed HUID, asked of the back
 * end (an indexed search) rather than read whole, and the marking of sold pieces after a save.
 */
export function createInventoryStore(deps: StockMarkingDeps) {
  return {
    /** The piece in stock with this HUID (as `huidLookupKey` gives it); none when the read fails. */
    async findByHuid(key: string): Promise<StockItem | undefined> {
      try {
        const [item] = (await deps.query(huidMatchSql, [key])) as StockItem[];
        return item;
      } catch (error) {
        deps.log.error('Failed to look up the HUID in stock', error);
        return undefined;
      }
    },
    /**
     * Marks the pieces sold on a saved bill whose lines the save did not link to stock. Answers
     * the lines that failed; the bill stays saved either way.
     */
    deductStockOnBill(lines: readonly BillLine[]): Promise<StockFailure[]> {
      return markSoldLines(lines, deps);
    },
  };
}

export type InventoryStore = ReturnType<typeof createInventoryStore>;

export const inventoryStore: InventoryStore = createInventoryStore({
  query: (sql, params) => dbQuery(sql, params),
  execute: (sql, params) => dbExecute(sql, params),
  moveStock: (move) => invoke('secure_move_stock', { token: sessionStore.get().token ?? '', ...move }),
  nowMs: () => Date.now(),
  random: () => Math.floor(Math.random() * 1000),
  log: console,
});
