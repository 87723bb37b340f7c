import { useEffect, useMemo, useState } from 'react';
import { usePagedRows, type PagedRows, type PagedSource } from '../../components/usePagedRows';
import type { SqlValue } from '../../lib/db';
import { inventoryStore, type InventoryStore } from '../../stores/inventoryStore';
import { filterParams, readSummary, toPoolRow, type ListRow, type MetalSummary, type PoolRow, type StockFilters, type StockRow } from './stockList';

/** Pieces read at a time as the list scrolls. */
export const STOCK_PAGE = 100;

export interface StockList {
  rows: PagedRows<ListRow>;
  /** Pieces per tab; null until read. */
  tabCounts: Record<string, number> | null;
  summary: Record<'Gold' | 'Silver', MetalSummary> | null;
  /** How many pool rows head the list in pool mode; null until read. */
  pools: number | null;
  /** The key of the filters asked for last: `rows.key` equals it once their rows are in. */
  key: string;
}

/** What the list reads from: the store's stock statements. */
export type StockReads = Pick<InventoryStore, 'listPage' | 'listCount' | 'poolRows'>;

/**
 * How the list is read for these filters: in pool mode the pools first, then the pieces with a
 * tag of their own. `onPools` hears how many pools head the list.
 */
export function stockSource(params: readonly SqlValue[], poolMode: boolean, store: StockReads, onPools: (n: number) => void): PagedSource<ListRow> {
  // The first page is read once and also gives the count when it is not full, so a search that
  // finds a few pieces costs one pass over the stock, not two.
  const reader = (ownTagsOnly: boolean) => {
    let first: Promise<StockRow[]> | null = null;
    const firstPage = () =>
      (first ??= (store.listPage(params, ownTagsOnly, 0, STOCK_PAGE) as Promise<unknown> as Promise<StockRow[]>).catch((e: unknown) => {
        first = null; // "Try again" reads it afresh
        throw e;
      }));
    return {
      count: async () => {
        const rows = await firstPage();
        return rows.length < STOCK_PAGE ? rows.length : store.listCount(params, ownTagsOnly);
      },
      /** A full first page shows at once, as a page and one more, until the exact count is in. */
      estimate: async () => {
        const rows = await firstPage();
        return rows.length < STOCK_PAGE ? rows.length : STOCK_PAGE + 1;
      },
      /** Pieces from `offset`, at most `limit` of them (a page at most). */
      page: async (offset: number, limit: number): Promise<StockRow[]> =>
        offset < STOCK_PAGE && offset + limit <= STOCK_PAGE
          ? (await firstPage()).slice(offset, offset + limit)
          : ((await store.listPage(params, ownTagsOnly, offset, limit)) as unknown as StockRow[]),
    };
  };
  if (!poolMode) return reader(false);
  const tagged = reader(true);
  let poolRows: Promise<PoolRow[]> | null = null;
  const readPools = () =>
    (poolRows ??= store.poolRows(params).then(
      (rows) => rows.map(toPoolRow),
      (e: unknown) => {
        poolRows = null;
        throw e;
      },
    ));
  return {
    count: async () => {
      const [p, n] = await Promise.all([readPools(), tagged.count()]);
      onPools(p.length);
      return p.length + n;
    },
    estimate: async () => {
      const [p, n] = await Promise.all([readPools(), tagged.estimate()]);
      return p.length + n;
    },
    page: async (offset: number, limit: number): Promise<ListRow[]> => {
      const p = await readPools();
      const head = p.slice(offset, offset + limit);
      const want = limit - head.length;
      return want > 0 ? [...head, ...(await tagged.page(Math.max(0, offset - p.length), want))] : head;
    },
  };
}

/**
 * The stock list as the back end gives it: the visible pages of pieces for the filters (in pool
 * mode the pools first, then the pieces with a tag of their own), the counts per tab and the
 * weight summary. `changes` (every write) reads everything again.
 */
export function useStockList(filters: StockFilters, poolMode: boolean, changes: number): StockList {
  const params = useMemo(() => filterParams(filters), [filters]);
  const key = JSON.stringify([params, poolMode, changes]);
  const [pools, setPools] = useState<number | null>(null);

  const source = useMemo(() => stockSource(params, poolMode, inventoryStore, setPools), [params, poolMode, changes]);

  const rows = usePagedRows<ListRow>(key, source, STOCK_PAGE);

  const [tabCounts, setTabCounts] = useState<Record<string, number> | null>(null);
  const [summary, setSummary] = useState<StockList['summary']>(null);
  useEffect(() => {
    let current = true;
    inventoryStore.tabCounts().then(
      (c) => current && setTabCounts(c),
      () => current && setTabCounts((c) => c ?? {}),
    );
    inventoryStore.stockSummary().then(
      (rows) => current && setSummary(readSummary(rows)),
      () => undefined,
    );
    return () => {
      current = false;
    };
  }, [changes]);

  return { rows, tabCounts, summary, pools: poolMode ? pools : 0, key };
}
