import huidMatchSql from '@sql/items/huid_match.sql?raw';
import insertSql from '@sql/items/insert.sql?raw';
import listCountSql from '@sql/items/list_count.sql?raw';
import listPageSql from '@sql/items/list_page.sql?raw';
import poolRowsSql from '@sql/items/pool_rows.sql?raw';
import registryBySkuSql from '@sql/items/registry_by_sku.sql?raw';
import registryLookupSql from '@sql/items/registry_lookup.sql?raw';
import registryUpdateSql from '@sql/items/registry_update.sql?raw';
import setBarcodeSql from '@sql/items/set_barcode.sql?raw';
import summarySql from '@sql/items/stock_summary.sql?raw';
import tabCountsSql from '@sql/items/tab_counts.sql?raw';
import stockSearchSql from '@sql/items/stock_search.sql?raw';
import subcategoriesSql from '@sql/items/subcategories.sql?raw';
import byIdSql from '@sql/items/by_id.sql?raw';
import tagLookupSql from '@sql/items/tag_lookup.sql?raw';
import updateSql from '@sql/items/update.sql?raw';
import { invoke } from '../host';
import type { Row, SqlValue } from '../lib/db';
import { dbExecute, dbQuery } from '../lib/db';
import { toNumber } from '../lib/format';
import type { StockItem } from '../lib/lineEntry';
import type { PhoneItemChange, RegistryItem } from '../lib/scanner/registry';
import { notify } from '../lib/notify';
import { createStore } from '../lib/store';
import { titleCase } from '../lib/text';
import { sessionStore } from '../shell/sessionStore';

/**
 * Stock as the sales desk sees it: the piece a typed HUID or a scanned tag names, and the pieces
 * in stock a page at a time, each asked of the back end (indexed searches) rather than read whole.
 * The bill save itself marks what a bill sells.
 */
export interface InventoryDeps {
  query: (sql: string, params: readonly SqlValue[]) => Promise<Row[]>;
  execute: (sql: string, params: readonly SqlValue[]) => Promise<number>;
  /** A back-end command, with the session's token added. */
  command: <T>(name: string, args: Record<string, unknown>) => Promise<T>;
  notifyError: (message: string) => void;
  now: () => number;
  log: Pick<Console, 'error'>;
}

/** The columns a screen writes to a stock item; numbers may arrive as typed text. */
export interface ItemRecord {
  sku: string;
  barcode: string;
  name: string;
  category: string;
  subcategory: string;
  metal_type: string;
  purity: string;
  gross_weight: number | string;
  stone_weight: number | string;
  net_weight: number | string;
  fine_weight: number | string;
  making_charge_type: string;
  making_charge_value: number | string;
  hsn_code: string;
  huid: string | null;
  purchase_price: number | string;
  mrp: number | string;
  /** "in_stock" when empty; an edit changes only an unregistered piece's status (into stock). */
  status: string;
  photo_path: string | null;
  vendor_id: string | null;
}

export interface InventoryState {
  /** Counts every add, edit and delete, so lists on screen know to read again. */
  changes: number;
  /** The built-in subcategories, then the others found in stock, then those added in this run. */
  subcategories: string[];
}

export const BUILT_IN_SUBCATEGORIES = [
  'Ring', 'Chain', 'Bangle', 'Necklace', 'Earring', 'Pendant', 'Bracelet', 'Mangalsutra', 'Payal', 'Kada', 'Nath', 'Coin', 'Bar',
] as const;

export const saveItemFailed = (error: string) => `Could not save item: ${error}`;

const errorText = (e: unknown) => (e instanceof Error ? e.message : String(e));

/** Built-in names first, then the others in the order given, each once (any case counts as the same). */
export function mergeSubcategories(found: readonly string[], base: readonly string[] = BUILT_IN_SUBCATEGORIES): string[] {
  const out = [...base];
  const seen = new Set(out.map((s) => s.toLowerCase()));
  for (const name of found) {
    const key = name.trim().toLowerCase();
    if (!key || seen.has(key)) continue;
    seen.add(key);
    out.push(name.trim());
  }
  return out;
}

const numberText = (value: number | string): string => String(toNumber(value));
const orNull = (value: string | null | undefined): string | null => (value && value.trim() ? value : null);

/** The insert's and the edit's first twenty values, in the statements' order. */
function recordValues(r: ItemRecord): SqlValue[] {
  return [
    r.sku, r.barcode, r.name, r.category, r.subcategory, r.metal_type, r.purity,
    numberText(r.gross_weight), numberText(r.stone_weight), numberText(r.net_weight), numberText(r.fine_weight),
    r.making_charge_type, numberText(r.making_charge_value), r.hsn_code, orNull(r.huid),
    numberText(r.purchase_price), numberText(r.mrp),
  ];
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
  const state = createStore<InventoryState>({ changes: 0, subcategories: [...BUILT_IN_SUBCATEGORIES] });
  const change = (partial: Partial<InventoryState>) => state.set({ ...state.get(), ...partial });
  const changed = () => change({ changes: state.get().changes + 1 });
  let lastId = 0;
  /** A new item id, "itm_" and the milliseconds: never the same twice in one run, however fast. */
  const newItemId = (): string => {
    lastId = Math.max(deps.now(), lastId + 1);
    return `itm_${lastId}`;
  };

  return {
    state,
    newItemId,
    /** Stock changed elsewhere (a bill returned, cancelled or deleted): the lists read again. */
    stockChanged: changed,

    /** The next SKU of the series of this prefix (e.g. "GOL26-0043"); rejects with the back end's text. */
    generateSku(categoryPrefix: string): Promise<string> {
      return deps.command<string>('generate_sku', { categoryPrefix });
    },

    /** Stores a picture (a data URL or its Base64) as the item's photo; its path, or undefined on failure. */
    async uploadItemPhoto(itemId: string, data: string): Promise<string | undefined> {
      try {
        return await deps.command<string>('save_item_photo', { itemId, dataBase64: data });
      } catch (error) {
        deps.log.error('Failed to save the item photo', error);
        return undefined;
      }
    },

    /** Adds a piece in stock; its id, or false (after the failure toast) when it was not saved. */
    async addItem(record: ItemRecord, id = newItemId()): Promise<string | false> {
      try {
        await deps.execute(insertSql, [id, ...recordValues(record), orNull(record.photo_path), orNull(record.vendor_id)]);
        changed();
        return id;
      } catch (error) {
        deps.notifyError(saveItemFailed(errorText(error)));
        return false;
      }
    },

    async editItem(id: string, record: ItemRecord): Promise<boolean> {
      try {
        const status = record.status || 'in_stock';
        const n = await deps.execute(updateSql, [
          ...recordValues(record), status, orNull(record.photo_path), orNull(record.vendor_id), id,
        ]);
        if (n === 0) throw new Error('The item is no longer in stock records.');
        changed();
        return true;
      } catch (error) {
        deps.notifyError(saveItemFailed(errorText(error)));
        return false;
      }
    },

    /** Deletes a piece through the guarded command; a failure is logged and the piece stays. */
    async deleteItem(id: string): Promise<boolean> {
      try {
        await deps.command('secure_delete_inventory_item', { itemId: id });
        changed();
        return true;
      } catch (error) {
        deps.log.error('Failed to delete the item', error);
        deps.notifyError(`Could not delete item: ${errorText(error)}`);
        return false;
      }
    },

    /**
     * The stock list, read as the screen shows it: a page of pieces for the filters (`params`: tab,
     * metal, subcategory, search text and its LIKE pattern), newest first; `ownTagsOnly` leaves out
     * the pieces that pool mode sums. A failed read rejects.
     */
    listPage(params: readonly SqlValue[], ownTagsOnly: boolean, offset: number, limit: number): Promise<Row[]> {
      return deps.query(listPageSql, [...params, ownTagsOnly ? 1 : 0, limit, offset]);
    },
    async listCount(params: readonly SqlValue[], ownTagsOnly: boolean): Promise<number> {
      const [row] = await deps.query(listCountSql, [...params, ownTagsOnly ? 1 : 0]);
      return toNumber(row?.n);
    },
    /** The pools of untagged pieces for the filters, by category, subcategory and purity. */
    poolRows(params: readonly SqlValue[]): Promise<Row[]> {
      return deps.query(poolRowsSql, params);
    },
    /** Pieces per tab ("in_stock", "sold", "unregistered", and any other status). */
    async tabCounts(): Promise<Record<string, number>> {
      const rows = await deps.query(tabCountsSql, []);
      return Object.fromEntries(rows.map((r) => [String(r.tab), toNumber(r.n)]));
    },
    /** Pieces and weight sums in stock per category (Gold and Silver). */
    stockSummary(): Promise<Row[]> {
      return deps.query(summarySql, []);
    },

    /** Tells the lists on screen that stock changed elsewhere (an import, a sale). */
    changed,

    async fetchSubcategories(): Promise<void> {
      try {
        const rows = await deps.query(subcategoriesSql, []);
        change({ subcategories: mergeSubcategories(rows.map((r) => String(r.subcategory ?? ''))) });
      } catch (error) {
        deps.log.error('Failed to read the subcategories', error);
        change({ subcategories: [...BUILT_IN_SUBCATEGORIES] });
      }
    },

    /** Adds a subcategory (in title case) to the list for this run; answers the name as listed. */
    addSubcategory(name: string): string {
      const wanted = titleCase(name.trim());
      const list = state.get().subcategories;
      const same = list.find((s) => s.toLowerCase() === wanted.toLowerCase());
      if (same) return same;
      if (wanted) change({ subcategories: [...list, wanted] });
      return wanted;
    },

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
     * The tag registry's reads and writes (the phone scanner on this screen). Reads reject when
     * they fail, so the phone is told the desktop could not answer.
     */
    registry: {
      /** The piece a tag (as `tagLookupKey` gives it) names, in the order of `findByTag`. */
      async byTag(key: string): Promise<RegistryItem | undefined> {
        const [item] = (await deps.query(registryLookupSql, [key])) as unknown as RegistryItem[];
        return item;
      },
      async bySku(sku: string): Promise<RegistryItem | undefined> {
        const [item] = (await deps.query(registryBySkuSql, [sku])) as unknown as RegistryItem[];
        return item;
      },
      async byId(id: string): Promise<RegistryItem | undefined> {
        const [item] = (await deps.query(byIdSql, [id])) as unknown as RegistryItem[];
        return item;
      },
      /** Changes a piece still in stock by its SKU; the rows changed (0 when it is gone or sold). */
      async update(sku: string, c: PhoneItemChange): Promise<number> {
        const n = await deps.execute(registryUpdateSql, [
          c.name, c.category, c.subcategory, c.purity, String(c.grossWeight), String(c.stoneWeight),
          String(c.netWeight), String(c.fineWeight), c.huid, sku,
        ]);
        if (n > 0) changed();
        return n;
      },
      /** Puts a tag on a piece; the rows changed. */
      async setBarcode(id: string, barcode: string): Promise<number> {
        const n = await deps.execute(setBarcodeSql, [barcode, id]);
        if (n > 0) changed();
        return n;
      },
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
  execute: (sql, params) => dbExecute(sql, params),
  command: (name, args) => invoke(name, { ...args, token: sessionStore.get().token ?? '' }),
  notifyError: (message) => notify.error(message),
  now: () => Date.now(),
  log: console,
});
