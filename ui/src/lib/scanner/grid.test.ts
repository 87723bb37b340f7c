import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createBulkGridStore, mergePhoneDetails, type PhoneDetails } from '../../pages/Inventory/bulk/bulkGridStore';
import { emptyRow, type BulkRow } from '../../pages/Inventory/bulk/bulkRows';
import { createRowBroadcaster, ROW_UPDATE_QUIET_MS, watchGridForPhones } from './gridBroadcasts';
import { rowDetails } from './registry';

const row = (over: Partial<BulkRow> = {}): BulkRow => ({ ...emptyRow('r'), ...over });

describe("the phone's details merged into a grid row", () => {
  const base = row({ name: 'Ring', category: 'Gold', subcategory: 'Ring', purity: '22K', gross_weight: '5', stone_weight: '1', huid: 'AB1234' });
  const pick = (r: BulkRow) => [r.name, r.category, r.subcategory, r.purity, r.gross_weight, r.stone_weight, r.net_weight, r.fine_weight, r.huid];

  it.each<[string, PhoneDetails, string[]]>([
    ['nothing', {}, ['Ring', 'Gold', 'Ring', '22K', '5', '1', '4.000', '3.664', 'AB1234']],
    ['blank texts keep the row', { name: '  ', metal: '', subcategory: ' ', purity: '', huid: ' ' }, ['Ring', 'Gold', 'Ring', '22K', '5', '1', '4.000', '3.664', 'AB1234']],
    ['texts trimmed, the HUID in capitals', { name: ' Kada ', metal: 'Silver', subcategory: ' Kada', purity: '925', huid: ' zx98yu ' }, ['Kada', 'Silver', 'Kada', '925', '5', '1', '4.000', '3.700', 'ZX98YU']],
    ['weights as numbers', { grossWeight: 10, stoneWeight: 0.5 }, ['Ring', 'Gold', 'Ring', '22K', '10', '0.5', '9.500', '8.702', 'AB1234']],
    ['weights as text', { grossWeight: '10.250', stoneWeight: '0' }, ['Ring', 'Gold', 'Ring', '22K', '10.25', '', '10.250', '9.389', 'AB1234']],
    ['a negative or unreadable weight is ignored', { grossWeight: -3, stoneWeight: 'abc' }, ['Ring', 'Gold', 'Ring', '22K', '5', '1', '4.000', '3.664', 'AB1234']],
    ['less above gross: no net or fine weight', { stoneWeight: '7' }, ['Ring', 'Gold', 'Ring', '22K', '5', '7', '', '', 'AB1234']],
    ['an unknown gold purity counts 0.916', { purity: '21K' }, ['Ring', 'Gold', 'Ring', '21K', '5', '1', '4.000', '3.664', 'AB1234']],
    ['an unknown silver purity counts 0.925', { metal: 'Silver', purity: '900' }, ['Ring', 'Silver', 'Ring', '900', '5', '1', '4.000', '3.700', 'AB1234']],
    ['18K', { purity: '18K' }, ['Ring', 'Gold', 'Ring', '18K', '5', '1', '4.000', '3.000', 'AB1234']],
  ])('%s', (_case, details, expected) => {
    expect(pick(mergePhoneDetails(base, details))).toEqual(expected);
  });

  it('goes back to the phone with its weights as text', () => {
    expect(rowDetails(mergePhoneDetails(base, { grossWeight: 10 }))).toEqual({
      name: 'Ring', metal: 'Gold', subcategory: 'Ring', purity: '22K', grossWeight: '10', stoneWeight: '1', huid: 'AB1234',
    });
  });
});

describe('the grid row of a scanned tag', () => {
  const grid = (rows: BulkRow[]) => {
    let n = 0;
    const store = createBulkGridStore(() => `new${++n}`);
    store.setRows(rows);
    n = 0; // the ids of the grid's first 30 rows are spent
    return store;
  };
  const tags = (store: ReturnType<typeof grid>) => store.rows().map((r) => `${r.id}:${r.barcode}:${r.name}`);

  it.each<[string, BulkRow[], string, string[]]>([
    ['its own row, whatever the case', [row({ id: 'a', barcode: ' t1 ', name: 'Old' }), row({ id: 'b' })], 'T1', ['a: t1 :Kada', 'b::']],
    ['else the first blank row', [row({ id: 'a', name: 'Typed' }), row({ id: 'b', subcategory: 'Ring', mrp: '10' }), row({ id: 'c' })], 'T1', ['a::Typed', 'b:T1:Kada', 'c::']],
    ['else a new row at the end', [row({ id: 'a', gross_weight: '2' }), row({ id: 'b', huid: 'AB' })], 'T1', ['a::', 'b::', 'new1:T1:Kada']],
    ['a saved row of the tag is left as saved', [row({ id: 'a', barcode: 'T1', name: 'Old', savedSku: 'GOL26-0001' }), row({ id: 'b' })], 'T1', ['a:T1:Old', 'b:T1:Kada']],
    ['a saved empty-looking row is not blank', [row({ id: 'a', savedSku: 'GOL26-0001' })], 'T1', ['a::', 'new1:T1:Kada']],
  ])('%s', (_case, rows, tag, expected) => {
    const store = grid(rows);
    const got = store.upsertPhoneRow(tag, { name: 'Kada' });
    expect(tags(store)).toEqual(expected);
    expect(got).toMatchObject({ name: 'Kada', fromPhone: true });
  });
});

describe('telling the phones about grid rows', () => {
  beforeEach(() => {
    vi.useFakeTimers();
  });
  afterEach(() => {
    vi.useRealTimers();
  });

  it('a row update waits for 300 ms of quiet per tag, restarting on every change', () => {
    const sent: unknown[] = [];
    const b = createRowBroadcaster((m) => sent.push(m));
    b.rowUpdate('T1', { name: 'K' });
    vi.advanceTimersByTime(ROW_UPDATE_QUIET_MS - 50);
    b.rowUpdate('t1', { name: 'Ka' });
    b.rowUpdate('T2', { name: 'Ring' });
    vi.advanceTimersByTime(ROW_UPDATE_QUIET_MS - 1);
    expect(sent).toEqual([]);
    vi.advanceTimersByTime(1);
    expect(sent).toEqual([
      { event: 'ROW_UPDATE', barcode: 't1', details: { name: 'Ka' } },
      { event: 'ROW_UPDATE', barcode: 'T2', details: { name: 'Ring' } },
    ]);
  });

  it('a save goes at once and drops the update still waiting for that tag', () => {
    const sent: unknown[] = [];
    const b = createRowBroadcaster((m) => sent.push(m));
    b.rowUpdate('T1', { name: 'Kada' });
    b.rowSaved('T1', 'GOL26-0042');
    vi.advanceTimersByTime(1000);
    expect(sent).toEqual([{ event: 'ROW_SAVED', barcode: 'T1', sku: 'GOL26-0042' }]);
  });

  it('follows the rows from a phone with a tag, not yet saved, while watched', () => {
    let n = 0;
    const store = createBulkGridStore(() => `r${++n}`);
    store.setRows([row({ id: 'typed' }), row({ id: 'b' }), row({ id: 'c' })]);
    store.upsertPhoneRow('T1');
    const sent: unknown[] = [];
    const stop = watchGridForPhones(store, createRowBroadcaster((m) => sent.push(m)));

    store.update((rows) => rows.map((r) => (r.id === 'typed' ? { ...r, name: 'Typed here' } : r))); // not from a phone
    store.update((rows) => rows.map((r) => (r.barcode === 'T1' ? { ...r, name: 'Kada' } : r)));
    store.update((rows) => rows.map((r) => (r.barcode === 'T1' ? { ...r, name: 'Kada Plain' } : r)));
    store.setSaving(true); // nothing of a row changed
    vi.advanceTimersByTime(ROW_UPDATE_QUIET_MS);
    expect(sent).toEqual([{ event: 'ROW_UPDATE', barcode: 'T1', details: expect.objectContaining({ name: 'Kada Plain' }) }]);

    store.markPhoneRowSaved('T1', 'GOL26-0042'); // saved: no longer followed
    store.phoneRowSaved('T1', 'GOL26-0042'); // a save from the grid
    vi.advanceTimersByTime(ROW_UPDATE_QUIET_MS);
    expect(sent.slice(1)).toEqual([{ event: 'ROW_SAVED', barcode: 'T1', sku: 'GOL26-0042' }]);

    stop();
    store.upsertPhoneRow('T9', { name: 'After' });
    store.phoneRowSaved('T9', 'GOL26-0043');
    vi.advanceTimersByTime(ROW_UPDATE_QUIET_MS);
    expect(sent).toHaveLength(2);
  });
});
