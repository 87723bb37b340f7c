import { describe, expect, it } from 'vitest';
import { HUID_FORMAT_MESSAGE } from '../../../lib/huid';
import {
  addRows,
  type BulkField,
  type BulkRow,
  emptyRow,
  enterMove,
  fallbackSku,
  hasContent,
  inheritFrom,
  isIncomplete,
  isPending,
  isValid,
  itemFromRow,
  matchingSubcategories,
  metalTotals,
  newSubcategory,
  pendingMessage,
  removeRow,
  rowProblem,
  rowsAfterSave,
  setField,
  settledWeight,
  skuPrefix,
} from './bulkRows';

let seq = 0;
const newId = () => `r${++seq}`;
const row = (fields: Partial<BulkRow> = {}): BulkRow => ({ ...emptyRow(newId()), ...fields });
/** A row as typing each field in turn would leave it. */
const typed = (fields: Partial<Record<BulkField, string>>): BulkRow =>
  Object.entries(fields).reduce((r, [f, v]) => setField(r, f as BulkField, v!), row());

describe('recomputing a row after each change', () => {
  it.each<[Partial<Record<BulkField, string>>, string, string]>([
    [{ category: 'Gold', purity: '18K', gross_weight: '10' }, '10.000', '7.500'],
    [{ category: 'Silver', purity: '800', gross_weight: '10' }, '10.000', '8.000'],
    [{ category: 'Gold', gross_weight: '10' }, '10.000', '10.000'], // the metal starts at 24K
    [{ category: 'Silver', gross_weight: '10' }, '10.000', '9.990'], // and at 999
    [{ category: 'Gold', purity: '22K', gross_weight: '12.5', stone_weight: '2.25' }, '10.250', '9.389'],
    [{ category: 'Gold', gross_weight: '3', stone_weight: '5' }, '', ''], // net never below 0; 0 shows empty
    [{ gross_weight: '10' }, '10.000', '9.160'], // no metal: 0.916
    [{ gross_weight: '1a0.5.5' }, '10.550', '9.664'], // digits and one dot only
  ])('%o → net %s, fine %s', (fields, net, fine) => {
    const r = typed(fields);
    expect([r.net_weight, r.fine_weight]).toEqual([net, fine]);
  });

  it('keeps the HUID in capitals without spaces, at most 6 characters', () => {
    expect(typed({ huid: 'ab 12cd9' }).huid).toBe('AB12CD');
  });

  it.each([
    ['12.5', '12.500'],
    ['0', ''],
    ['', ''],
    ['.', ''],
    ['0.0004', '0.000'],
  ])('a weight typed as %j reads %j once its field is left', (text, shown) => {
    expect(settledWeight(text)).toBe(shown);
  });
});

describe('Enter along the grid', () => {
  const order: [BulkField, BulkField][] = [
    ['barcode', 'name'],
    ['name', 'category'],
    ['category', 'subcategory'],
    ['subcategory', 'purity'],
    ['purity', 'gross_weight'],
    ['gross_weight', 'stone_weight'],
    ['stone_weight', 'mrp'],
    ['mrp', 'huid'],
  ];
  it.each(order)('from %s goes to %s of the same row', (from, to) => {
    const rows = [row({ name: 'Ring' }), row()];
    expect(enterMove(rows, 0, from, newId).move).toEqual({ to: 'cell', index: 0, field: to });
  });

  it('from an empty name goes to the save button', () => {
    expect(enterMove([row({ name: '  ' })], 0, 'name', newId).move).toEqual({ to: 'save' });
  });

  it('from the HUID goes to the next row, which takes the metal, purity and subcategory when it has no metal', () => {
    const rows = [row({ name: 'Ring', category: 'Silver', purity: '925', subcategory: 'Payal' }), row(), row()];
    const { rows: out, move } = enterMove(rows, 0, 'huid', newId);
    expect(move).toEqual({ to: 'cell', index: 1, field: 'name' });
    expect(out).toHaveLength(3);
    expect([out[1]!.category, out[1]!.purity, out[1]!.subcategory]).toEqual(['Silver', '925', 'Payal']);
  });

  it('leaves a next row that has a metal of its own as it is', () => {
    const next = row({ category: 'Gold', purity: '18K', subcategory: 'Chain' });
    const { rows: out } = enterMove([row({ category: 'Silver', purity: '925' }), next], 0, 'huid', newId);
    expect(out[1]).toBe(next);
  });

  it('from the HUID of the last row (row 30) adds row 31 with the same metal', () => {
    const rows = Array.from({ length: 30 }, () => row());
    rows[29] = row({ name: 'Kada', category: 'Gold', purity: '', subcategory: 'Kada' });
    const { rows: out, move } = enterMove(rows, 29, 'huid', newId);
    expect(out).toHaveLength(31);
    expect(move).toEqual({ to: 'cell', index: 30, field: 'name' });
    // A row without purity hands on the first of its metal's list.
    expect([out[30]!.category, out[30]!.purity, out[30]!.subcategory]).toEqual(['Gold', '24K', 'Kada']);
  });

  it('"Add 5 Rows" appends five rows like the last; a row goes unless it is the only one', () => {
    const rows = addRows([row({ category: 'Silver', purity: '800', subcategory: 'Coin' })], 5, newId);
    expect(rows).toHaveLength(6);
    expect(rows.every((r) => r.category === 'Silver' && r.purity === '800' && r.subcategory === 'Coin')).toBe(true);
    expect(removeRow(rows, rows[2]!.id)).toHaveLength(5);
    expect(removeRow([rows[0]!], rows[0]!.id)).toHaveLength(1);
  });

  it('inherits nothing from a row without a metal', () => {
    const target = row();
    expect(inheritFrom(row({ subcategory: 'Ring' }), target)).toBe(target);
  });
});

describe('which rows are ready, waiting or unsaved', () => {
  it.each<[string, Partial<BulkRow>, boolean, boolean, boolean, boolean]>([
    // case, row, valid, incomplete, pending, has content
    ['empty', {}, false, false, false, false],
    ['name and weight', { name: 'Ring', gross_weight: '2' }, true, false, true, true],
    ['blank name', { name: ' ', gross_weight: '2' }, false, false, true, true],
    ['weight 0', { name: 'Ring', gross_weight: '0' }, false, false, true, true],
    ['a tag alone', { barcode: 'T1' }, false, true, true, true],
    ['a tag, name, weight', { barcode: 'T1', name: 'Ring', gross_weight: '2' }, true, false, true, true],
    ['a HUID alone', { huid: 'AB1234' }, false, false, true, true],
    ['a subcategory alone', { subcategory: 'Ring' }, false, false, false, true],
    ['saved', { barcode: 'T1', name: 'Ring', gross_weight: '2', savedSku: 'GOL26-0001' }, false, false, false, true],
  ])('%s', (_case, fields, valid, incomplete, pending, content) => {
    const r = row(fields);
    expect([isValid(r), isIncomplete(r), isPending(r), hasContent(r)]).toEqual([valid, incomplete, pending, content]);
  });

  it.each<[Partial<BulkRow>[], string | null]>([
    [[{}, {}], null],
    [[{ name: 'Ring' }, {}], '1 unsaved row in Bulk Inventory.'],
    [[{ name: 'Ring' }, { barcode: 'T' }, { savedSku: 'S', name: 'x' }], '2 unsaved rows in Bulk Inventory.'],
  ])('guard message for %o: %s', (rows, message) => {
    expect(pendingMessage(rows.map((f) => row(f)))).toBe(message);
  });

  it('refuses a HUID that is not six letters and digits', () => {
    expect(rowProblem(row({ name: 'gold ring', huid: 'AB12' }))).toBe(`Gold Ring: ${HUID_FORMAT_MESSAGE}`);
    expect(rowProblem(row({ name: 'Ring', huid: 'AB1234' }))).toBeNull();
    expect(rowProblem(row({ name: 'Ring' }))).toBeNull();
  });
});

describe('the item a row becomes', () => {
  const random = () => 0.5;
  it.each<[string, Partial<Record<BulkField, string>>, string, Record<string, unknown>]>([
    [
      'a tagged gold row',
      { barcode: ' T-77 ', name: 'antique  bangle', category: 'Gold', purity: '18K', subcategory: 'bangle', gross_weight: '10', huid: 'ab1234', mrp: '1500' },
      'GOL26-0001',
      { barcode: 'T-77', name: 'Antique  Bangle', subcategory: 'Bangle', category: 'Gold', metal_type: 'Gold', purity: '18K', fine_weight: 7.5, huid: 'AB1234', mrp: 1500 },
    ],
    [
      'no tag: the SKU without its dash; no metal: gold 22K',
      { name: 'ring', gross_weight: '2' },
      'GOL26-0042',
      { barcode: 'GOL260042', category: 'Gold', metal_type: 'Gold', purity: '22K', huid: null, hsn_code: '7113' },
    ],
    ['silver without purity: 925', { name: 'Payal', category: 'Silver', purity: '', gross_weight: '2' }, 'SIL26-0001', { purity: '925' }],
    ['nothing to make a tag from: 12 random digits', { name: 'Coin', gross_weight: '2' }, '--', { barcode: '550000000000' }],
  ])('%s', (_case, fields, sku, expected) => {
    const item = itemFromRow(typed(fields), sku, random);
    expect(item).toMatchObject({ sku, status: 'in_stock', making_charge_type: 'per_gram', making_charge_value: 0, purchase_price: 0, ...expected });
  });

  it.each([
    ['Gold', 'GOL'],
    ['silver', 'SIL'],
    ['', 'GOL'],
  ])('SKU prefix of %j is %s', (metal, prefix) => expect(skuPrefix(metal)).toBe(prefix));

  it('falls back to the prefix, the year and a number from 1000 to 9999', () => {
    expect(fallbackSku('GOL', 2026, () => 0)).toBe('GOL26-1000');
    expect(fallbackSku('SIL', 2027, () => 0.9999)).toBe('SIL27-9999');
  });
});

describe('after a save', () => {
  it('keeps unsaved rows with content and pads the grid to 30', () => {
    const kept = row({ barcode: 'T1' });
    const rows = [row({ name: 'A', gross_weight: '1', savedSku: 'GOL26-0001' }), kept, row(), row({ subcategory: 'Ring' })];
    const out = rowsAfterSave(rows, newId);
    expect(out).toHaveLength(30);
    expect(out[0]).toBe(kept);
    expect(out[1]!.subcategory).toBe('Ring');
    expect(out.slice(2).every((r) => !hasContent(r))).toBe(true);
  });

  it('sums gold and silver rows apart', () => {
    const rows = [
      typed({ category: 'Gold', purity: '22K', gross_weight: '10', stone_weight: '1' }),
      typed({ category: 'Gold', purity: '18K', gross_weight: '2' }),
      typed({ category: 'Silver', purity: '925', gross_weight: '100' }),
      typed({ gross_weight: '50' }),
    ];
    const t = metalTotals(rows);
    expect(t.gold.gross).toBeCloseTo(12);
    expect(t.gold.net).toBeCloseTo(11);
    expect(t.gold.fine).toBeCloseTo(8.244 + 1.5);
    expect(t.silver).toEqual({ gross: 100, net: 100, fine: 92.5 });
  });
});

describe('the subcategory field', () => {
  const list = ['Ring', 'Chain', 'Earring', 'Bangle'];
  it.each<[string, string[], string | null]>([
    ['ring', ['Ring', 'Earring'], null],
    ['', list, null],
    ['  ', list, null],
    ['toe ring set', [], 'Toe Ring Set'],
    ['CHA', ['Chain'], null],
  ])('typed %j lists %o and offers to add %j', (typedText, shown, add) => {
    expect(matchingSubcategories(list, typedText)).toEqual(shown);
    expect(newSubcategory(list, typedText)).toBe(add);
  });
});
