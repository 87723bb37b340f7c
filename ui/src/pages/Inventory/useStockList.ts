import { useEffect, useMemo, useState } from 'react';
import { usePagedRows, type PagedRows } from '../../components/usePagedRows';
import { inventoryStore } from '../../stores/inventoryStore';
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

  const source = useMemo(() => {
    if (!poolMode) {
      return {
        count: () => inventoryStore.listCount(params, false),
        page: async (offset: number, limit: number) => (await inventoryStore.listPage(params, false, offset, limit)) as unknown as ListRow[],
      };
    }
    let poolRows: Promise<PoolRow[]> | null = null;
    const readPools = () => (poolRows ??= inventoryStore.poolRows(params).then((rows) => rows.map(toPoolRow)));
    return {
      count: async () => {
        const [p, tagged] = await Promise.all([readPools(), inventoryStore.listCount(params, true)]);
        setPools(p.length);
        return p.length + tagged;
      },
      page: async (offset: number, limit: number): Promise<ListRow[]> => {
        const p = await readPools();
        const head = p.slice(offset, offset + limit);
        const from = Math.max(0, offset - p.length);
        const want = limit - head.length;
        const items = want > 0 ? ((await inventoryStore.listPage(params, true, from, want)) as unknown as StockRow[]) : [];
        return [...head, ...items];
      },
    };
  }, [params, poolMode, changes]);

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

  return { rows, tabCounts, summary, pools: poolMode ? pools : 0 };
}
