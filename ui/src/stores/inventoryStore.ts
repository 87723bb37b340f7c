import huidMatchSql from '@sql/items/huid_match.sql?raw';
import type { Row, SqlValue } from '../lib/db';
import { dbQuery } from '../lib/db';
import type { StockItem } from '../lib/lineEntry';

/**
 * Stock as the sales desk sees it: the piece in stock that carries a typed HUID, asked of the back
 * end (an indexed search) rather than read whole. The bill save itself marks what a bill sells.
 */
export interface InventoryDeps {
  query: (sql: string, params: readonly SqlValue[]) => Promise<Row[]>;
  log: Pick<Console, 'error'>;
}

export function createInventoryStore(deps: InventoryDeps) {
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
  };
}

export type InventoryStore = ReturnType<typeof createInventoryStore>;

export const inventoryStore: InventoryStore = createInventoryStore({
  query: (sql, params) => dbQuery(sql, params),
  log: console,
});
