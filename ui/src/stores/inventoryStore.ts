import huidMatchSql from '@sql/items/huid_match.sql?raw';
import stockSearchSql from '@sql/items/stock_search.sql?raw';
import tagLookupSql from '@sql/items/tag_lookup.sql?raw';
import type { Row, SqlValue } from '../lib/db';
import { dbQuery } from '../lib/db';
import type { StockItem } from '../lib/lineEntry';

/**
 * Stock as the sales desk sees it: the piece a typed HUID or a scanned tag names, and the pieces
 * in stock a page at a time, each asked of the back end (indexed searches) rather than read whole.
 * The bill save itself marks what a bill sells.
 */
export interface InventoryDeps {
  query: (sql: string, params: readonly SqlValue[]) => Promise<Row[]>;
  log: Pick<Console, 'error'>;
}

/** Pieces shown per page of the stock search. */
export const STOCK_PAGE_SIZE = 50;

/** A LIKE pattern that finds the text anywhere, its own % _ and \ taken literally. */
export const containsPattern = (text: string): string => `%${text.replace(/[\\%_]/g, (c) => `\\${c}`)}%`;

export interface StockPage {
  items: StockItem[];
  /** A further page follows. */
  more: boolean;
}

export type TagLookup = { found: StockItem | undefined } | { failed: true };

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

    /**
     * The piece a tag (as `tagLookupKey` gives it) names: by barcode, then SKU, then HUID, a piece
     * in stock before a sold one with the same tag. Sold pieces are answered too, so the desk can
     * say so.
     */
    async findByTag(key: string): Promise<TagLookup> {
      try {
        const [item] = (await deps.query(tagLookupSql, [key])) as StockItem[];
        return { found: item };
      } catch (error) {
        deps.log.error('Failed to look up the tag in stock', error);
        return { failed: true };
      }
    },

    /**
     * One page (from 0) of the pieces in stock whose name, SKU, barcode, HUID or gross weight
     * (as 3 decimals) contains the text; all of them for blank text. A failed read throws.
     */
    async searchStock(text: string, page: number, pageSize = STOCK_PAGE_SIZE): Promise<StockPage> {
      const wanted = text.trim();
      const rows = (await deps.query(stockSearchSql, [
        wanted,
        containsPattern(wanted),
        pageSize + 1,
        page * pageSize,
      ])) as StockItem[];
      return { items: rows.slice(0, pageSize), more: rows.length > pageSize };
    },
  };
}

export type InventoryStore = ReturnType<typeof createInventoryStore>;

export const inventoryStore: InventoryStore = createInventoryStore({
  query: (sql, params) => dbQuery(sql, params),
  log: console,
});
