import { describe, expect, it, vi } from 'vitest';
import { STOCK_PAGE, stockSource, type StockReads } from './useStockList';

const pieces = (n: number, from = 0) => Array.from({ length: n }, (_, i) => ({ id: `itm_${from + i}` }));

function fakeStore(stock: number, ownTags = stock, pools = 0) {
  return {
    listPage: vi.fn(async (_p: unknown, own: boolean, offset: number, limit: number) => pieces(Math.max(0, Math.min(limit, (own ? ownTags : stock) - offset)), offset)),
    listCount: vi.fn(async (_p: unknown, own: boolean) => (own ? ownTags : stock)),
    poolRows: vi.fn(async () => Array.from({ length: pools }, (_, i) => ({ category: 'Gold', subcategory: `S${i}`, purity: '22K' }))),
  };
}

describe('reading the stock list', () => {
  it('counts a short first page itself: one read for a search that finds a few pieces', async () => {
    const store = fakeStore(7);
    const source = stockSource([], false, store as unknown as StockReads, () => undefined);
    const [count, page] = await Promise.all([source.count(), source.page(0, STOCK_PAGE)]);
    expect([count, page.length, await source.estimate!()]).toEqual([7, 7, 7]);
    expect(store.listPage).toHaveBeenCalledTimes(1);
    expect(store.listCount).not.toHaveBeenCalled();
  });

  it('asks for the count when the first page is full, and reads later pages from their offset', async () => {
    const store = fakeStore(250);
    const source = stockSource([], false, store as unknown as StockReads, () => undefined);
    expect(await source.estimate!()).toBe(STOCK_PAGE + 1);
    expect(await source.count()).toBe(250);
    expect((await source.page(200, STOCK_PAGE)).map((r) => (r as { id: string }).id).slice(0, 2)).toEqual(['itm_200', 'itm_201']);
    expect(store.listCount).toHaveBeenCalledTimes(1);
  });

  it('in pool mode puts the pools first, then the pieces with their own tags', async () => {
    const store = fakeStore(0, 130, 40);
    const onPools = vi.fn();
    const source = stockSource([], true, store as unknown as StockReads, onPools);
    expect(await source.count()).toBe(170);
    expect(onPools).toHaveBeenCalledWith(40);
    const first = await source.page(0, STOCK_PAGE);
    expect(first.slice(38, 42).map((r) => ('pool' in r && r.pool ? 'pool' : (r as { id: string }).id))).toEqual(['pool', 'pool', 'itm_0', 'itm_1']);
    const second = await source.page(STOCK_PAGE, STOCK_PAGE);
    expect(second.map((r) => (r as { id: string }).id)).toEqual(pieces(70, 60).map((p) => p.id));
    expect(store.listPage.mock.calls.every(([, own]) => own === true)).toBe(true);
  });

  it('reads a failed first page again on retry', async () => {
    const store = fakeStore(3);
    store.listPage.mockRejectedValueOnce(new Error('busy'));
    const source = stockSource([], false, store as unknown as StockReads, () => undefined);
    await expect(source.count()).rejects.toThrow('busy');
    expect(await source.count()).toBe(3);
  });
});
