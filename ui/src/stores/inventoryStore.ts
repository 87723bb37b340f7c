import huidStockSql from '@sql/items/huid_stock.sql?raw';
import { invoke } from '../host';
import type { BillLine } from '../lib/computeLine';
import { dbExecute, dbQuery } from '../lib/db';
import type { StockItem } from '../lib/lineEntry';
import { markSoldLines, type StockFailure, type StockMarkingDeps } from '../lib/stockMarking';
import { createStore } from '../lib/store';
import { sessionStore } from '../shell/sessionStore';

/**
 * Stock as the sales desk sees it: the pieces in stock that carry a HUID (matched as a HUID is
 * typed on a line), and the marking of sold pieces after a bill is saved.
 */

export interface InventoryState {
  huidStock: StockItem[];
}

export function createInventoryStore(deps: StockMarkingDeps) {
  const store = createStore<InventoryState>({ huidStock: [] });
  let loads = 0;

  /** Reads the pieces in stock that carry a HUID; a failed read leaves an empty list. */
  async function loadHuidStock(): Promise<void> {
    const mine = ++loads;
    let huidStock: StockItem[] = [];
    try {
      huidStock = (await deps.query(huidStockSql, [])) as StockItem[];
    } catch (error) {
      deps.log.error('Failed to read the stock list', error);
    }
    if (mine === loads) store.set({ ...store.get(), huidStock });
  }

  return {
    ...store,
    loadHuidStock,
    /**
     * Marks the pieces sold on a saved bill whose lines the save did not link to stock, then reads
     * the stock list again. Answers the lines that failed; the bill stays saved either way.
     */
    async deductStockOnBill(lines: readonly BillLine[]): Promise<StockFailure[]> {
      const failures = await markSoldLines(lines, deps);
      await loadHuidStock();
      return failures;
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
