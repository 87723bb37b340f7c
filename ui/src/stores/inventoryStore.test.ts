import { describe, expect, it, vi } from 'vitest';
import type { Row, SqlValue } from '../lib/db';
import { containsPattern, createInventoryStore, mergeSubcategories, type InventoryDeps, type ItemRecord } from './inventoryStore';

const silentLog = () => ({ error: vi.fn() });

const deps = (over: Partial<InventoryDeps>): InventoryDeps => ({
  query: async () => [],
  execute: async () => 1,
  command: async <T,>() => undefined as T,
  notifyError: vi.fn(),
  now: () => 1_700_000_000_000,
  log: silentLog(),
  ...over,
});

describe('the desk stock search', () => {
  it.each([
    ['ring', '%ring%'],
    ['5.2', '%5.2%'],
    ['50%_off', '%50\\%\\_off%'],
    ['a\\b', '%a\\\\b%'],
    ['', '%%'],
  ])('%j is searched as %j', (text, pattern) => {
    expect(containsPattern(text)).toBe(pattern);
  });

  it.each<[string, number, number, SqlValue[], boolean]>([
    // One more row than a page is asked for: it says whether a next page exists.
    ['  Ring ', 0, 3, ['Ring', '%Ring%', 4, 0], true],
    ['', 2, 2, ['', '%%', 3, 4], false],
  ])('%j page %s (%s a page) asks %j', async (text, page, size, params, more) => {
    const rows: Row[] = [{ id: 'a' }, { id: 'b' }, { id: 'c' }, { id: 'd' }].slice(0, more ? size + 1 : size - 1);
    const query = vi.fn(async (_sql: string, _params: readonly SqlValue[]) => rows);
    const store = createInventoryStore(deps({ query }));
    const answer = await store.searchStock(text, page, size);
    expect(query.mock.calls[0]![1]).toEqual(params);
    expect(answer).toEqual({ items: rows.slice(0, size), more });
  });

  it('a failed search rejects, so the dialog can say so', async () => {
    const store = createInventoryStore(deps({ query: () => Promise.reject(new Error('busy')) }));
    await expect(store.searchStock('x', 0)).rejects.toThrow('busy');
  });
});

describe('the tag lookup', () => {
  it.each<[string, () => Promise<Row[]>, unknown]>([
    ['a piece', async () => [{ id: 'itm_1', status: 'sold' }], { found: { id: 'itm_1', status: 'sold' } }],
    ['no piece', async () => [], { found: undefined }],
    ['a failed read', () => Promise.reject(new Error('locked')), { failed: true }],
  ])('%s', async (_case, answer, expected) => {
    const query = vi.fn(answer);
    const log = silentLog();
    const store = createInventoryStore(deps({ query, log }));
    expect(await store.findByTag('GOL-1')).toEqual(expected);
    expect(query.mock.calls[0]).toEqual([expect.stringContaining('-- needs: billing.create'), ['GOL-1']]);
    expect(log.error).toHaveBeenCalledTimes(_case === 'a failed read' ? 1 : 0);
  });
});

const ring: ItemRecord = {
  sku: 'GOL26-0001', barcode: 'GOL260001', name: 'Ring', category: 'Gold', subcategory: 'Ring', metal_type: 'Gold',
  purity: '22K', gross_weight: '5.5', stone_weight: 'x', net_weight: 5.5, fine_weight: 5.038, making_charge_type: 'per_gram',
  making_charge_value: 0, hsn_code: '7113', huid: '', purchase_price: 0, mrp: 0, status: '', photo_path: '', vendor_id: null,
};

describe('writing items', () => {
  it('sends numbers as their text (0 when unreadable) and empty HUID, photo and vendor as NULL', async () => {
    const execute = vi.fn(async (_sql: string, _params: readonly SqlValue[]) => 1);
    const store = createInventoryStore(deps({ execute }));
    expect(await store.addItem(ring)).toBe('itm_1700000000000');
    expect(execute.mock.calls[0]![1]).toEqual([
      'itm_1700000000000', 'GOL26-0001', 'GOL260001', 'Ring', 'Gold', 'Ring', 'Gold', '22K', '5.5', '0', '5.5', '5.038',
      'per_gram', '0', '7113', null, '0', '0', null, null,
    ]);
    await store.editItem('itm_9', { ...ring, huid: 'AB12CD' });
    // Status "in_stock" when empty, then photo, vendor and the id.
    expect(execute.mock.calls[1]![1].slice(15)).toEqual(['0', '0', 'in_stock', null, null, 'itm_9']);
    expect(store.state.get().changes).toBe(2);
  });

  it('gives ids that never repeat, even within one millisecond', () => {
    const store = createInventoryStore(deps({ now: () => 5 }));
    expect([store.newItemId(), store.newItemId(), store.newItemId()]).toEqual(['itm_5', 'itm_6', 'itm_7']);
  });

  it.each<[string, () => Promise<number>, string]>([
    ['a refused insert', () => Promise.reject(new Error('UNIQUE constraint failed: items.sku')), 'Could not save item: UNIQUE constraint failed: items.sku'],
  ])('%s shows the toast and answers false', async (_case, execute, toast) => {
    const notifyError = vi.fn();
    const store = createInventoryStore(deps({ execute, notifyError }));
    expect(await store.addItem(ring)).toBe(false);
    expect(await store.editItem('itm_1', ring)).toBe(false);
    expect(notifyError).toHaveBeenCalledWith(toast);
    expect(store.state.get().changes).toBe(0);
  });

  it('an edit that changes no row is a failure, not a success', async () => {
    const notifyError = vi.fn();
    const store = createInventoryStore(deps({ execute: async () => 0, notifyError }));
    expect(await store.editItem('gone', ring)).toBe(false);
    expect(notifyError).toHaveBeenCalledTimes(1);
  });

  it('a failed photo upload answers nothing, so the save goes on without it', async () => {
    const store = createInventoryStore(deps({ command: () => Promise.reject(new Error('disk full')) }));
    expect(await store.uploadItemPhoto('itm_1', 'data:image/webp;base64,AAAA')).toBeUndefined();
  });
});

describe('subcategories', () => {
  it('lists the built-in ones first, then the others found once each', () => {
    expect(mergeSubcategories(['Toe Ring', 'ring', ' Choker ', 'toe ring', ''], ['Ring', 'Chain'])).toEqual(['Ring', 'Chain', 'Toe Ring', 'Choker']);
  });

  it('adds a typed one in title case, once; a failed read leaves the built-in list', async () => {
    const store = createInventoryStore(deps({ query: () => Promise.reject(new Error('locked')) }));
    await store.fetchSubcategories();
    expect(store.state.get().subcategories[0]).toBe('Ring');
    expect(store.addSubcategory('toe ring')).toBe('Toe Ring');
    expect(store.addSubcategory('TOE RING')).toBe('Toe Ring');
    expect(store.state.get().subcategories.filter((s) => s === 'Toe Ring')).toHaveLength(1);
  });
});
