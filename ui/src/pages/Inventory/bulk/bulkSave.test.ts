import { describe, expect, it } from 'vitest';
import { HUID_FORMAT_MESSAGE } from '../../../lib/huid';
import type { ItemRecord, TagLookup } from '../../../stores/inventoryStore';
import { createBulkGridStore, mergePhoneDetails } from './bulkGridStore';
import { type BulkRow, emptyRow, setField } from './bulkRows';
import { type BulkSaveDeps, guardMayLeave, saveBulkRows, saveOutcome } from './bulkSave';

let seq = 0;
const newId = () => `row${++seq}`;
const row = (fields: Partial<BulkRow>): BulkRow => setField({ ...emptyRow(newId()), ...fields }, 'mrp', fields.mrp ?? '');

function fakeStock(known: Record<string, string> = {}, opts: { skuFails?: boolean; addFails?: string[]; lookupFails?: boolean } = {}) {
  const added: { id: string; record: ItemRecord }[] = [];
  const uploads: [string, string][] = [];
  let sku = 0;
  let item = 0;
  const deps: BulkSaveDeps = {
    findByTag: async (key): Promise<TagLookup> =>
      opts.lookupFails ? { failed: true } : { found: known[key] ? { name: known[key] } : added.find((a) => a.record.barcode.toUpperCase() === key)?.record },
    generateSku: async (prefix) => {
      if (opts.skuFails) throw new Error('no series');
      return `${prefix}26-${String(++sku).padStart(4, '0')}`;
    },
    newItemId: () => `itm_${++item}`,
    addItem: async (record, id) => {
      if (opts.addFails?.includes(record.name)) return false;
      added.push({ id, record });
      return id;
    },
    uploadPhoto: async (id, data) => {
      uploads.push([id, data]);
      return data.includes('broken') ? undefined : `photos/items/${id}.webp`;
    },
    storedPicture: async (data) => data.replace('image/jpeg', 'image/webp'),
    random: () => 0.5,
    year: 2026,
    newRowId: newId,
  };
  return { deps, added, uploads };
}

describe('saving the grid', () => {
  it('saves ready rows in order with the series SKU, skips a used tag and keeps it, and pads to 30', async () => {
    const stock = fakeStock({ OLD1: 'Temple Necklace' });
    const rows = [
      row({ name: 'ring', category: 'Gold', purity: '22K', gross_weight: '2', photo_path: 'data:image/jpeg;base64,AAA' }),
      row({ barcode: 'old1', name: 'Chain', gross_weight: '5' }),
      row({ barcode: 'T9' }), // scanned, not filled in yet
      row({ name: 'Payal', category: 'Silver', purity: '925', gross_weight: '20', barcode: 'P1', fromPhone: true }),
      row({}),
    ];
    const result = await saveBulkRows(rows, stock.deps);
    expect(stock.added.map((a) => [a.id, a.record.sku, a.record.name, a.record.barcode, a.record.photo_path])).toEqual([
      ['itm_1', 'GOL26-0001', 'Ring', 'GOL260001', 'photos/items/itm_1.webp'],
      ['itm_2', 'SIL26-0002', 'Payal', 'P1', null],
    ]);
    // The picture goes up as WebP under the new item's id.
    expect(stock.uploads).toEqual([['itm_1', 'data:image/webp;base64,AAA']]);
    expect(result.problems).toEqual(['A tag in row "Chain" is already used by Temple Necklace']);
    expect(result.phoneSaved).toEqual([['P1', 'SIL26-0002']]);
    expect(result.rows).toHaveLength(30);
    expect(result.rows.slice(0, 2).map((r) => r.barcode)).toEqual(['old1', 'T9']);
    expect(saveOutcome(result)).toEqual({
      success: 'Saved 2 items to Inventory',
      errors: ['A tag in row "Chain" is already used by Temple Necklace'],
      warning: '1 scanned tag(s) still need a name and gross weight.',
      close: false,
    });
  });

  it('closes when everything went in', async () => {
    const result = await saveBulkRows([row({ name: 'Ring', gross_weight: '1' }), row({})], fakeStock().deps);
    expect(saveOutcome(result)).toEqual({ success: 'Saved 1 item to Inventory', errors: [], warning: null, close: true });
  });

  it.each<[string, Parameters<typeof fakeStock>[1], Partial<BulkRow>, string[], string | undefined]>([
    ['a HUID of the wrong shape', {}, { huid: 'AB12' }, [`Ring: ${HUID_FORMAT_MESSAGE}`], undefined],
    ['the tag cannot be checked', { lookupFails: true }, { barcode: 'T1' }, ['The tag in row "Ring" could not be checked; the row was not saved.'], undefined],
    ['the insert fails', { addFails: ['Ring'] }, {}, ['Ring was not saved'], undefined],
    ['the series cannot be read: a fallback SKU', { skuFails: true }, {}, [], 'GOL26-5500'],
  ])('%s', async (_case, opts, fields, problems, sku) => {
    const stock = fakeStock({}, opts);
    const rows = [row({ name: 'Ring', gross_weight: '1', ...fields })];
    const result = await saveBulkRows(rows, stock.deps);
    expect(result.problems).toEqual(problems);
    expect(stock.added.map((a) => a.record.sku)).toEqual(sku ? [sku] : []);
    // A row that was not saved stays in the grid.
    if (!sku) expect(result.rows[0]!.id).toBe(rows[0]!.id);
  });

  it('two rows with one tag: the second is skipped', async () => {
    const stock = fakeStock();
    const result = await saveBulkRows([row({ barcode: 'T1', name: 'A', gross_weight: '1' }), row({ barcode: 't1', name: 'B', gross_weight: '1' })], stock.deps);
    expect(stock.added).toHaveLength(1);
    expect(result.problems).toEqual(['A tag in row "B" is already used by A']);
  });

  it('with no ready row says so and lets the guard leave only when nothing is pending', async () => {
    for (const [fields, leave] of [
      [{}, true],
      [{ barcode: 'T1' }, false],
    ] as const) {
      const rows = [row(fields)];
      const result = await saveBulkRows(rows, fakeStock().deps);
      expect(saveOutcome(result).errors).toEqual(['Please enter at least one valid item with a Name and Gross Weight.']);
      expect(guardMayLeave(result, rows)).toBe(leave);
    }
  });
});

describe('rows from the phone', () => {
  it('merges the phone details: only non-empty texts and weights of at least 0', () => {
    const base = row({ name: 'Ring', category: 'Gold', purity: '22K', gross_weight: '5' });
    const merged = mergePhoneDetails(base, { name: ' ', metal: 'Gold', purity: '18K', grossWeight: '10', stoneWeight: -1, huid: 'ab1234' });
    expect([merged.name, merged.purity, merged.gross_weight, merged.stone_weight, merged.net_weight, merged.fine_weight, merged.huid]).toEqual([
      'Ring', '18K', '10', '', '10.000', '7.500', 'AB1234',
    ]);
  });

  it('puts a scanned tag into its own row, else the first blank row, else a new row; marks and tells saves', () => {
    const store = createBulkGridStore(newId);
    store.setRows([row({ name: 'Typed' }), row({}), row({})]);
    store.upsertPhoneRow(' tg1 ', { name: 'Kada' });
    store.upsertPhoneRow('TG1', { grossWeight: 4 });
    expect(store.rows().map((r) => [r.barcode, r.name, r.gross_weight, r.fromPhone])).toEqual([
      ['', 'Typed', '', false],
      ['tg1', 'Kada', '4', true],
      ['', '', '', false],
    ]);
    store.upsertPhoneRow('TG2');
    store.upsertPhoneRow('TG3');
    expect(store.rows().map((r) => r.barcode)).toEqual(['', 'tg1', 'TG2', 'TG3']);

    const told: [string, string][] = [];
    const off = store.onPhoneRowSaved((tag, sku) => told.push([tag, sku]));
    store.markPhoneRowSaved('TG1', 'GOL26-0009');
    expect(store.rows()[1]!.savedSku).toBe('GOL26-0009');
    // A saved row is not filled again: the tag scanned once more gets a row of its own.
    const again = store.upsertPhoneRow('tg1', { name: 'Other' });
    expect([again.name, again.savedSku, store.rows()[1]!.name, store.rows().length]).toEqual(['Other', '', 'Kada', 5]);
    store.phoneRowSaved('TG2', 'GOL26-0010');
    off();
    store.phoneRowSaved('TG3', 'GOL26-0011');
    expect(told).toEqual([['TG2', 'GOL26-0010']]);
  });
});
