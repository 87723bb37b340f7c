import byHuidSql from '@sql/items/in_stock_by_huid.sql?raw';
import byNameSql from '@sql/items/in_stock_by_name.sql?raw';
import bySkuSql from '@sql/items/in_stock_by_sku.sql?raw';
import insertUnregisteredSql from '@sql/items/insert_unregistered.sql?raw';
import { describe, expect, it, vi } from 'vitest';
import type { BillLine } from './computeLine';
import type { SqlValue } from './db';
import { markSoldLines, stockLookups, stockWarning, unregisteredItemParams, type StockMarkingDeps } from './stockMarking';
import { billLine } from './testing/billLine';

const line = (over: Partial<BillLine>): BillLine => billLine({ grossWeight: 5, stoneWeight: 0.5, metalRate: 7000, ...over });

/** A shop whose in-stock pieces are found by the given lookups: statement + first parameter → id. */
function shop(found: Record<string, string> = {}, fail: Partial<Record<'query' | 'move' | 'insert', string>> = {}) {
  const key = (sql: string, params: readonly SqlValue[]) =>
    `${sql === byHuidSql ? 'huid' : sql === bySkuSql ? 'sku' : sql === byNameSql ? 'name' : '?'}:${params.join('|')}`;
  const queries: string[] = [];
  const moves: unknown[] = [];
  const inserts: SqlValue[][] = [];
  const deps: StockMarkingDeps = {
    query: vi.fn(async (sql: string, params: readonly SqlValue[]) => {
      queries.push(key(sql, params));
      if (fail.query) throw new Error(fail.query);
      const id = found[key(sql, params)];
      return id ? [{ id }] : [];
    }),
    execute: vi.fn(async (sql: string, params: readonly SqlValue[]) => {
      expect(sql).toBe(insertUnregisteredSql);
      if (fail.insert) throw fail.insert;
      inserts.push([...params]);
      return 1;
    }),
    moveStock: vi.fn(async (move) => {
      if (fail.move) throw fail.move;
      moves.push(move);
    }),
    nowMs: () => 1741936800123,
    random: () => 7,
    log: { error: vi.fn() },
  };
  return { deps, queries, moves, inserts };
}

describe('finding the piece a line sold', () => {
  it.each<[string, Partial<BillLine>, string[]]>([
    ['HUID, SKU, then name and purity', { name: ' Gold Ring ', purity: '22K', huid: ' ab12cd', sku: 'GOL26-0001' },
      ['huid:AB12CD', 'sku:GOL26-0001', 'name:gold ring|22k']],
    ['a desk line without HUID or SKU: name and purity only', { name: 'Chain', purity: '18K' }, ['name:chain|18k']],
  ])('%s', (_case, over, tried) => {
    const keys = stockLookups(line(over)).map((l) => `${l.sql === byHuidSql ? 'huid' : l.sql === bySkuSql ? 'sku' : 'name'}:${l.params.join('|')}`);
    expect(keys).toEqual(tried);
  });

  it('marks each found piece sold with the line as the reference, and stops at the first lookup that finds one', async () => {
    const { deps, queries, moves, inserts } = shop({ 'sku:GOL26-0001': 'itm_1', 'name:chain|18k': 'itm_2' });
    const failures = await markSoldLines(
      [
        line({ id: 'l1', name: 'Ring', huid: 'ZZ99', sku: 'GOL26-0001' }),
        line({ id: '', name: 'Chain', purity: '18K' }),
      ],
      deps,
    );
    expect(failures).toEqual([]);
    expect(queries).toEqual(['huid:ZZ99', 'sku:GOL26-0001', 'name:chain|18k']);
    expect(moves).toEqual([
      { itemId: 'itm_1', movement: 'SALE', refType: 'BILL', refId: 'l1', toStatus: 'sold' },
      { itemId: 'itm_2', movement: 'SALE', refType: 'BILL', refId: 'BILL', toStatus: 'sold' },
    ]);
    expect(inserts).toEqual([]);
  });

  it('leaves lines the save linked to stock, and lines without a name, alone', async () => {
    const { deps, queries } = shop();
    await markSoldLines([line({ name: 'Ring', itemId: 'itm_9' }), line({ name: '  ' })], deps);
    expect(queries).toEqual([]);
  });
});

describe('a sale of a piece never in stock', () => {
  it('is recorded as an unregistered item with negative weights', () => {
    expect(unregisteredItemParams(line({ name: 'Kada', category: 'Silver', purity: '925 Silver', huid: '' }), 1741936800123, 7)).toEqual([
      'unreg_1741936800123_7', 'UNREG-800123', 'UNREG-800123', 'Kada', 'Silver', 'General', 'Silver', '925 Silver',
      -5, 0, -4.5, 0, 'per_gram', 0, '7113', '', 0, 0, 'unregistered', '', '',
    ]);
    const blank = unregisteredItemParams(line({ name: 'x', category: '', purity: '', huid: 'AB12CD' }), 1, 0);
    expect([blank[4], blank[6], blank[7], blank[15]]).toEqual(['Gold', 'Gold', '22K', 'AB12CD']);
  });

  it('gives two lines saved within one millisecond different SKUs', async () => {
    const { deps, inserts } = shop();
    await markSoldLines([line({ name: 'Ring' }), line({ name: 'Chain' })], deps);
    expect(inserts.map((p) => p[1])).toEqual(['UNREG-800123', 'UNREG-800124']);
    expect(inserts.map((p) => p[3])).toEqual(['Ring', 'Chain']);
  });
});

describe('failures', () => {
  it.each<[string, Parameters<typeof shop>[1], string, string]>([
    ['a refused move', { move: 'UNAUTHORIZED_IPC_CALL: You do not have permission to move stock.' },
      'Failed to deduct stock on bill save', 'UNAUTHORIZED_IPC_CALL: You do not have permission to move stock.'],
    ['a failed lookup', { query: 'database is locked' }, 'Failed to deduct stock on bill save', 'database is locked'],
  ])('%s is logged, reported, and the next line goes on', async (_case, fail, logged, error) => {
    const { deps } = shop({ 'name:ring|22k': 'itm_1', 'name:chain|22k': 'itm_2' }, fail);
    const failures = await markSoldLines([line({ name: 'Ring' }), line({ name: 'Chain' })], deps);
    expect(failures).toEqual([
      { name: 'Ring', error },
      { name: 'Chain', error },
    ]);
    expect(deps.log.error).toHaveBeenCalledWith(logged, expect.anything());
  });

  it('a failed unregistered record is logged as such', async () => {
    const { deps } = shop({}, { insert: 'UNIQUE constraint failed: items.sku' });
    const failures = await markSoldLines([line({ name: 'Ring' })], deps);
    expect(failures).toEqual([{ name: 'Ring', error: 'UNIQUE constraint failed: items.sku' }]);
    expect(deps.log.error).toHaveBeenCalledWith('Failed to create unregistered stock record', 'UNIQUE constraint failed: items.sku');
  });

  it('tells the cashier which lines were not updated', () => {
    expect(stockWarning([])).toBeNull();
    expect(stockWarning([{ name: 'Ring', error: 'database is locked' }, { name: 'Chain', error: 'x' }])).toBe(
      'The bill is saved, but the stock was not updated for Ring, Chain: database is locked',
    );
  });
});
