import { describe, expect, it } from 'vitest';
import type { AttachTarget } from '../phoneScanner';
import type { ItemRecord } from '../../stores/inventoryStore';
import { createBulkGridStore } from '../../pages/Inventory/bulk/bulkGridStore';
import { emptyRow } from '../../pages/Inventory/bulk/bulkRows';
import { createRegistryHandler, type PhoneItemChange, type RegistryItem } from './registry';

const ring: RegistryItem = {
  id: 'itm_1', sku: 'GOL26-0001', barcode: 'TAG1', name: 'Gold Ring', category: 'Gold', subcategory: 'Ring', metal_type: 'Gold',
  purity: '22K', gross_weight: 5.5, stone_weight: 0.5, net_weight: 5, huid: 'AB12CD', status: 'in_stock',
};
const anklet: RegistryItem = { ...ring, id: 'itm_2', sku: 'SIL26-0004', barcode: 'TAG2', name: 'Anklet', category: 'Silver', purity: '925', huid: null, status: 'sold' };

interface Options {
  items?: RegistryItem[];
  skuFails?: boolean;
  addFails?: boolean;
  target?: AttachTarget | null;
}

/** The inventory screen around the handler: a stock, the grid, the attach target; what happened is kept. */
function screen(o: Options = {}) {
  const items = [...(o.items ?? [ring, anklet])];
  const key = (t: string | null | undefined) => (t ?? '').trim().toUpperCase();
  let n = 0;
  const grid = createBulkGridStore(() => `row${++n}`);
  grid.setRows([emptyRow('a'), emptyRow('b')]);
  const added: [ItemRecord, string][] = [];
  const updated: [string, PhoneItemChange][] = [];
  const barcodes: [string, string][] = [];
  const notices: string[] = [];
  const shown: RegistryItem[] = [];
  const saved: [string, string][] = [];
  let opened = 0;
  let target = o.target ?? null;
  const handler = createRegistryHandler({
    lookup: async (k) =>
      items.find((i) => key(i.barcode) === k) ?? items.find((i) => key(i.sku) === k) ?? items.find((i) => key(i.huid) === k),
    bySku: async (sku) => items.find((i) => i.sku === sku),
    byId: async (id) => items.find((i) => i.id === id),
    generateSku: async (prefix) => {
      if (o.skuFails) throw new Error('database is locked');
      return `${prefix}26-0042`;
    },
    newItemId: () => 'itm_new',
    addItem: async (record, id) => {
      if (o.addFails) return false;
      added.push([record, id]);
      return id;
    },
    storePhoto: async () => 'photos/items/itm_new.webp',
    updateItem: async (sku, change) => {
      const at = items.findIndex((i) => i.sku === sku && (i.status ?? 'in_stock') === 'in_stock');
      if (at < 0) return 0;
      updated.push([sku, change]);
      return 1;
    },
    setBarcode: async (id, barcode) => {
      barcodes.push([id, barcode]);
      return items.some((i) => i.id === id) ? 1 : 0;
    },
    grid,
    attachTarget: () => target,
    clearAttachTarget: () => {
      target = null;
    },
    openGrid: () => void opened++,
    showItem: (item) => void shown.push(item),
    rowSaved: (barcode, sku) => void saved.push([barcode, sku]),
    notify: { success: (m) => void notices.push(`ok ${m}`), error: (m) => void notices.push(`error ${m}`) },
    random: () => 0.5,
    year: () => 2026,
  });
  const ask = (action: string, data: Record<string, unknown>) => handler({ id: 'r', action, data, peer: '10.0.0.9:4000' });
  return { ask, grid, added, updated, barcodes, notices, shown, saved, items, opened: () => opened, target: () => target };
}

const details = { name: 'gold bangle', metal: 'Gold', subcategory: 'kada', purity: '18K', grossWeight: '12.5', stoneWeight: '0.5', huid: 'zx98yu' };

describe('tag registration: scans', () => {
  it('a new tag gets a grid row, the grid opens, and the phone gets the row', async () => {
    const s = screen();
    expect(await s.ask('scan', { barcode: ' NEW7 | Bangle' })).toEqual({
      ok: true,
      code: 'registry_ready',
      message: 'New tag. Enter its details here or on the desktop.',
      barcode: 'NEW7',
      details: { name: '', metal: '', subcategory: '', purity: '', grossWeight: '', stoneWeight: '', huid: '' },
    });
    expect(s.grid.rows()[0]).toMatchObject({ barcode: 'NEW7', fromPhone: true });
    expect(s.opened()).toBe(1);
  });

  it('a known tag shows its piece on the desktop', async () => {
    const s = screen();
    expect(await s.ask('scan', { barcode: 'ab12cd' })).toEqual({
      ok: true,
      code: 'found',
      message: 'Gold Ring — already registered. Shown on the desktop.',
      item: { name: 'Gold Ring', sku: 'GOL26-0001', purity: '22K', grossWeight: 5.5, netWeight: 5, status: 'in_stock' },
    });
    expect(s.shown.map((i) => i.id)).toEqual(['itm_1']);
    expect(s.opened()).toBe(0);
  });

  it.each([[''], [' | x'], [undefined]])('an empty code %j', async (barcode) => {
    for (const action of ['scan', 'registry_save', 'registry_update', 'registry_update_item']) {
      expect(await screen().ask(action, { barcode, sku: 'GOL26-0001', details })).toEqual({ ok: false, code: 'invalid', message: 'The scanned code was empty.' });
    }
  });

  it('an unknown request', async () => {
    expect(await screen().ask('lookup', { barcode: 'TAG1' })).toEqual({ ok: false, code: 'unsupported', message: 'Unknown request "lookup".' });
  });
});

describe('tag registration: the phone fills a row', () => {
  it('registry_update merges the details into the row of that tag', async () => {
    const s = screen();
    await s.ask('scan', { barcode: 'NEW7' });
    expect(await s.ask('registry_update', { barcode: 'new7', details })).toEqual({ ok: true, code: 'row_updated', message: 'Synced with the desktop.' });
    expect(s.grid.rows()[0]).toMatchObject({
      barcode: 'NEW7', name: 'gold bangle', category: 'Gold', subcategory: 'kada', purity: '18K',
      gross_weight: '12.5', stone_weight: '0.5', net_weight: '12.000', fine_weight: '9.000', huid: 'ZX98YU',
    });
  });

  it("registry_update of a tag that is a piece's already", async () => {
    const s = screen();
    expect(await s.ask('registry_update', { barcode: 'TAG1', details })).toEqual({ ok: false, code: 'duplicate', message: 'This tag already belongs to Gold Ring.' });
    expect(s.grid.rows().every((r) => !r.barcode)).toBe(true);
  });
});

describe('tag registration: saving a new piece', () => {
  it('saves it under the next SKU of its metal, marks the row saved and tells the phones', async () => {
    const s = screen();
    await s.ask('scan', { barcode: 'NEW7' });
    expect(await s.ask('registry_save', { barcode: 'NEW7', details })).toEqual({
      ok: true,
      code: 'saved',
      message: 'Saved Gold Bangle to inventory (SKU GOL26-0042).',
      barcode: 'NEW7',
      sku: 'GOL26-0042',
    });
    expect(s.added).toHaveLength(1);
    const [record, id] = s.added[0]!;
    expect(id).toBe('itm_new');
    expect(record).toMatchObject({
      sku: 'GOL26-0042', barcode: 'NEW7', name: 'Gold Bangle', subcategory: 'Kada', category: 'Gold', metal_type: 'Gold',
      purity: '18K', gross_weight: 12.5, stone_weight: 0.5, net_weight: 12, fine_weight: 9, making_charge_type: 'per_gram',
      making_charge_value: 0, hsn_code: '7113', huid: 'ZX98YU', purchase_price: 0, status: 'in_stock',
    });
    expect(s.grid.rows()[0]).toMatchObject({ barcode: 'NEW7', savedSku: 'GOL26-0042' });
    expect(s.saved).toEqual([['NEW7', 'GOL26-0042']]);
    expect(s.notices).toEqual(['ok 📱 Saved Gold Bangle to inventory']);
  });

  it.each([
    ['no name', { ...details, name: '  ' }, 'Item name is required.'],
    ['no gross weight', { ...details, grossWeight: '' }, 'Gross weight is required and must be more than 0.'],
    ['a gross weight of 0', { ...details, grossWeight: 0 }, 'Gross weight is required and must be more than 0.'],
    ['a HUID that is not six letters and digits', { ...details, huid: 'AB12' }, 'A HUID is six letters and digits, for example AB1234.'],
  ])('refuses %s', async (_case, d, message) => {
    const s = screen();
    expect(await s.ask('registry_save', { barcode: 'NEW7', details: d })).toEqual({ ok: false, code: 'validation', message });
    expect(s.added).toEqual([]);
  });

  it("keeps what the desktop typed in the tag's row (a weight, the MRP) under the phone's details", async () => {
    const s = screen();
    s.grid.upsertPhoneRow('NEW7', { grossWeight: '4' });
    s.grid.update((rows) => rows.map((r) => (r.barcode === 'NEW7' ? { ...r, mrp: '5000' } : r)));
    await s.ask('registry_save', { barcode: 'NEW7', details: { name: 'Stud', metal: 'Silver' } });
    expect(s.added[0]![0]).toMatchObject({ name: 'Stud', gross_weight: 4, mrp: 5000, sku: 'SIL26-0042', purity: '925' });
  });

  it('a tag already on a piece', async () => {
    const s = screen();
    expect(await s.ask('registry_save', { barcode: 'tag1', details })).toEqual({
      ok: false,
      code: 'duplicate',
      message: 'This tag already belongs to Gold Ring (GOL26-0001).',
      barcode: 'tag1',
      owner: { id: 'itm_1', name: 'Gold Ring', sku: 'GOL26-0001' },
    });
    expect(s.notices).toEqual(['error 📱 Tag tag1 is already used by Gold Ring']);
    expect(s.added).toEqual([]);
  });

  it('without a SKU from the series: the metal prefix, the year and a number from 1000 to 9999', async () => {
    const s = screen({ skuFails: true });
    expect(await s.ask('registry_save', { barcode: 'NEW7', details: { ...details, metal: 'Silver' } })).toMatchObject({ ok: true, sku: 'SIL26-5500' });
  });

  it("stores a picture the desktop attached to the tag's row as the piece's photo", async () => {
    const s = screen();
    s.grid.upsertPhoneRow('NEW7', {});
    s.grid.update((rows) => rows.map((r) => (r.barcode === 'NEW7' ? { ...r, photo_path: 'data:image/jpeg;base64,AAAA' } : r)));
    await s.ask('registry_save', { barcode: 'NEW7', details });
    expect(s.added[0]![0].photo_path).toBe('photos/items/itm_new.webp');
  });

  it('a piece the desktop could not store', async () => {
    const s = screen({ addFails: true });
    expect(await s.ask('registry_save', { barcode: 'NEW7', details })).toEqual({
      ok: false,
      code: 'save_failed',
      message: 'The desktop could not save this item. Check the desktop for details.',
    });
    expect(s.saved).toEqual([]);
    expect(s.grid.rows().some((r) => r.savedSku)).toBe(false);
  });
});

describe('tag registration: changing a saved piece', () => {
  it('updates the piece by its SKU with the merged details', async () => {
    const s = screen();
    expect(await s.ask('registry_update_item', { barcode: 'TAG1', sku: 'GOL26-0001', details: { name: 'gold ring plain', grossWeight: '6' } })).toEqual({
      ok: true,
      code: 'updated',
      message: 'Updated Gold Ring Plain.',
      barcode: 'TAG1',
      sku: 'GOL26-0001',
    });
    expect(s.updated).toEqual([
      ['GOL26-0001', { name: 'Gold Ring Plain', category: 'Gold', subcategory: 'Ring', purity: '22K', grossWeight: 6, stoneWeight: 0.5, netWeight: 5.5, fineWeight: 5.038, huid: 'AB12CD' }],
    ]);
    expect(s.notices).toEqual(['ok 📱 Updated Gold Ring Plain']);
  });

  it.each([
    ['no SKU', { barcode: 'TAG1', details }, { ok: false, code: 'validation', message: 'Save the item first.' }],
    ['a SKU of blanks', { barcode: 'TAG1', sku: '  ', details }, { ok: false, code: 'validation', message: 'Save the item first.' }],
    ['a SKU no piece has', { barcode: 'TAG1', sku: 'GOL26-9999', details }, { ok: false, code: 'not_found', message: 'That item is no longer in inventory.' }],
    ['a sold piece', { barcode: 'TAG2', sku: 'SIL26-0004', details }, { ok: false, code: 'not_in_stock', message: 'Anklet is SOLD and can no longer be changed here.' }],
    ['a weight taken away', { barcode: 'TAG1', sku: 'GOL26-0001', details: { grossWeight: '0' } }, { ok: false, code: 'validation', message: 'Gross weight is required and must be more than 0.' }],
  ])('refuses %s', async (_case, data, answer) => {
    const s = screen();
    expect(await s.ask('registry_update_item', data)).toEqual(answer);
    expect(s.updated).toEqual([]);
  });
});

describe('tag registration: attaching a tag to a piece', () => {
  const target = { id: 'itm_1', name: 'Gold Ring', sku: 'GOL26-0001' };

  it('puts the tag on the piece and clears the target', async () => {
    const s = screen({ target });
    expect(await s.ask('scan', { barcode: 'NEW7' })).toEqual({ ok: true, code: 'attached', message: 'Tag attached to Gold Ring.', barcode: 'NEW7' });
    expect([s.barcodes, s.target(), s.notices]).toEqual([[['itm_1', 'NEW7']], null, ['ok 📱 Tag NEW7 attached to Gold Ring']]);
  });

  it('the tag it has already', async () => {
    const s = screen({ target });
    expect(await s.ask('scan', { barcode: 'tag1' })).toEqual({ ok: true, code: 'attached', message: 'This tag is already on Gold Ring.', barcode: 'tag1' });
    expect([s.barcodes, s.target()]).toEqual([[], null]);
  });

  it("its own SKU or HUID scanned as the new tag", async () => {
    const s = screen({ target });
    expect(await s.ask('scan', { barcode: 'AB12CD' })).toMatchObject({ ok: true, code: 'attached', message: 'Tag attached to Gold Ring.' });
  });

  it("another piece's tag", async () => {
    const s = screen({ target });
    expect(await s.ask('scan', { barcode: 'TAG2' })).toMatchObject({ ok: false, code: 'duplicate', message: 'This tag already belongs to Anklet (SIL26-0004).' });
    expect([s.barcodes, s.target()]).toEqual([[], target]);
  });

  it('a piece that is gone', async () => {
    const s = screen({ target: { id: 'itm_gone', name: 'Gone', sku: 'X' } });
    expect(await s.ask('scan', { barcode: 'NEW7' })).toEqual({ ok: false, code: 'not_found', message: 'That inventory item no longer exists.' });
    expect(s.target()).not.toBeNull();
  });
});
