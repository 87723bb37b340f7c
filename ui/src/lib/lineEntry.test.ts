import { afterEach, describe, expect, it, vi } from 'vitest';
import type { BillLine } from './computeLine';
import {
  applyHuidMatch,
  changeMetal,
  changePurity,
  cleanDecimalTyping,
  cleanHuidTyping,
  huidLookupKey,
  huidMatchToast,
  isInStock,
  isUntouchedLine,
  lineForTag,
  lineFromStockItem,
  newLine,
  retypedHuid,
  setGross,
  setLess,
  stockPurity,
  tagLookupKey,
  weightsByMetal,
  type NewLineSource,
  type StockItem,
} from './lineEntry';
import { randomUuid } from './uuid';
import type { LRates, MetalRates } from './rates';
import { billLine } from './testing/billLine';

const desk: MetalRates = { gold22: 7226.5, gold24: 7889.19, silver: 87.3 };
const lRates: LRates = { gold: { value: 450, type: 'per_gram' }, silver: { value: 12, type: 'percent' } };
const uuid = () => 'new-id';

const fresh = (over: Partial<BillLine> = {}): BillLine =>
  billLine({ id: 'new-id', makingChargeValue: 450, metalRate: 7226.5, ...over });

describe('new line', () => {
  it.each<NewLineSource>(['add-button', 'extra-enter', 'hotkey', 'date-field'])(
    'the first line (%s) is Gold 22K at the desk rate with the gold L rate',
    (source) => {
      expect(newLine(source, undefined, desk, lRates, uuid)).toEqual(fresh());
    },
  );

  const last = fresh({
    id: 'l1', name: 'Payal', category: 'Silver', purity: '925 Silver', metalRate: 80.75,
    makingChargeType: 'per_piece', makingChargeValue: 30, grossWeight: 40, extraCharges: 10,
  });

  it.each<[NewLineSource, Partial<BillLine>]>([
    ['add-button', { makingChargeType: 'per_piece', makingChargeValue: 30 }],
    ['extra-enter', { makingChargeType: 'per_piece', makingChargeValue: 30 }],
    ['hotkey', { makingChargeType: 'percent', makingChargeValue: 12 }],
    ['date-field', { makingChargeType: 'percent', makingChargeValue: 12 }],
  ])('after a line (%s) copies metal, purity and rate, and the making charge as shown', (source, making) => {
    expect(newLine(source, last, desk, lRates, uuid)).toEqual(
      fresh({ category: 'Silver', purity: '925 Silver', metalRate: 80.75, ...making }),
    );
  });

  it('makes random v4 ids by default', () => {
    const a = newLine('hotkey', undefined, desk, lRates).id;
    expect(a).toMatch(/^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/);
    expect(randomUuid()).not.toBe(a);
  });

  describe('without crypto.randomUUID (an insecure page)', () => {
    afterEach(() => {
      vi.unstubAllGlobals();
    });
    it('builds the v4 id from random bytes', () => {
      vi.stubGlobal('crypto', { getRandomValues: (b: Uint8Array) => b.fill(0xff) });
      expect(randomUuid()).toBe('ffffffff-ffff-4fff-bfff-ffffffffffff');
    });
  });
});

describe('changing metal and purity', () => {
  const gold = (over: Partial<BillLine>) => fresh({ id: 'l1', name: 'Ring', grossWeight: 5, ...over });

  it.each<[string, Partial<BillLine>, Partial<BillLine>]>([
    ['a typed making value stays', { makingChargeValue: 500 }, { makingChargeValue: 500, makingChargeType: 'per_gram' }],
    ['the gold L rate becomes the silver L rate', {}, { makingChargeValue: 12, makingChargeType: 'percent' }],
    ['a making value of 0 takes the silver L rate', { makingChargeValue: 0 }, { makingChargeValue: 12, makingChargeType: 'percent' }],
    [
      'the L value with another type counts as changed',
      { makingChargeType: 'per_piece' },
      { makingChargeValue: 450, makingChargeType: 'per_piece' },
    ],
  ])('Gold to Silver: %s', (_case, before, making) => {
    expect(changeMetal(gold(before), 'Silver', desk, lRates)).toEqual(
      gold({ ...before, category: 'Silver', purity: '999 Silver', metalRate: 87.3, ...making }),
    );
  });

  // What the desk knows of the line: typed on it (true), set by the desk (false: the L rate or the
  // last line's charge copied), or nothing (a line of a stored bill: the charge is compared).
  it.each<[string, Partial<BillLine>, boolean | undefined, Partial<BillLine>]>([
    ['a charge copied from the last line follows the metal', { makingChargeValue: 650 }, false, { makingChargeValue: 12, makingChargeType: 'percent' }],
    ['a charge typed on the line stays', { makingChargeValue: 650 }, true, { makingChargeValue: 650, makingChargeType: 'per_gram' }],
    ['the L rate typed over itself stays', {}, true, { makingChargeValue: 450, makingChargeType: 'per_gram' }],
    ['a stored line with 650 keeps it', { makingChargeValue: 650 }, undefined, { makingChargeValue: 650, makingChargeType: 'per_gram' }],
  ])('Gold to Silver: %s', (_case, before, typed, making) => {
    expect(changeMetal(gold(before), 'Silver', desk, lRates, typed)).toEqual(
      gold({ ...before, category: 'Silver', purity: '999 Silver', metalRate: 87.3, ...making }),
    );
  });

  it('Silver to Gold: the silver L rate becomes the gold one, at 22K', () => {
    const silver = gold({ category: 'Silver', purity: '925 Silver', metalRate: 80.75, makingChargeType: 'percent', makingChargeValue: 12 });
    expect(changeMetal(silver, 'Gold', desk, lRates)).toEqual(gold({}));
  });

  it.each<[Partial<BillLine>, string, number]>([
    [{}, '18K', 5916.89],
    [{}, '24K', 7889.19],
    [{ category: 'Silver', purity: '999 Silver', metalRate: 87.3 }, '925 Silver', 80.75],
  ])('%j to purity %s is rated %s', (before, purity, rate) => {
    expect(changePurity(gold(before), purity, desk)).toEqual(gold({ ...before, purity, metalRate: rate }));
  });
});

describe('typing numbers and weights', () => {
  it.each([
    ['12.3456', 3, '12.345'],
    ['12.3456', 2, '12.34'],
    ['1.2.3', 3, '1.23'],
    ['7.', 2, '7.'],
    ['.129', 2, '.12'],
    // A comma is the decimal point, never dropped ("5,2" is not 52).
    ['5,2', 3, '5.2'],
    ['0,75', 2, '0.75'],
    ['12,', 2, '12.'],
    ['1,234.5', 3, '1.234'],
    ['7.5,1', 2, '7.51'],
    ['12,500', 3, '12.500'],
    // An amount pasted whole with digit grouping keeps its value.
    ['1,00,000', 2, '100000'],
    ['7,000.456', 2, '7000.45'],
    ['1,000,000', 2, '1000000'],
    ['12,50', 2, '12.50'],
    ['1,00,00', 2, '1.00'],
    ['-5e3+', 2, '53'],
    ['abc', 2, ''],
  ])('cleanDecimalTyping(%j, %s) → %j', (typed, decimals, kept) => {
    expect(cleanDecimalTyping(typed, decimals)).toBe(kept);
  });

  const weighed = fresh({ grossWeight: 10, stoneWeight: 2 });

  it.each<[number | string, number, number]>([
    [12, 12, 2],
    [1.5, 1.5, 1.5],
    ['', 0, 0],
    [-3, 0, 0],
  ])('gross %j gives gross %s and less %s', (typed, gross, less) => {
    expect(setGross(weighed, typed)).toMatchObject({ grossWeight: gross, stoneWeight: less });
  });

  it.each<[number | string, number]>([
    [3.5, 3.5],
    ['3.5', 3.5],
    [12, 10],
    [-1, 0],
    ['', 0],
  ])('less %j is held at %s', (typed, less) => {
    expect(setLess(weighed, typed)).toMatchObject({ grossWeight: 10, stoneWeight: less });
  });

  it.each<[Partial<BillLine>, boolean]>([
    [{}, true],
    [{ name: '   ', makingChargeValue: 900 }, true],
    [{ name: 'Ring' }, false],
    [{ grossWeight: 0.001 }, false],
    [{ extraCharges: 5 }, false],
  ])('%j is untouched: %s', (over, untouched) => {
    expect(isUntouchedLine(fresh(over))).toBe(untouched);
  });
});

describe('HUID matching', () => {
  const stock: StockItem[] = [
    { huid: ' ab12cd ', status: 'sold', name: 'Old Ring', sku: 'G-0' },
    { id: 'itm_1', huid: 'AB12CD', status: 'in_stock', name: 'Ring', sku: 'G-1', category: null, purity: null, gross_weight: 5.5, stone_weight: '0.5' },
    { huid: 'ZZ99', status: null, name: 'Chain', sku: 'G-2' },
    { huid: 'QQ11 ', status: '', name: 'Bangle', sku: 'G-3' },
  ];

  it.each([
    ['AB12CD', 'AB12CD'],
    [' ab12cd ', 'AB12CD'],
    ['zz99', 'ZZ99'],
    ['ZZ9', null],
    ['  ', null],
  ])('%j is looked up as %j', (huid, key) => {
    expect(huidLookupKey(huid)).toBe(key);
  });

  it.each<[string, StockItem, Partial<BillLine>]>([
    ['without a making charge of its own takes the gold L rate', stock[1]!, { makingChargeValue: 450, makingChargeType: 'per_gram' }],
    [
      'keeps its own making charge',
      { ...stock[1]!, making_charge_type: 'percent', making_charge_value: 14 },
      { makingChargeValue: 14, makingChargeType: 'percent' },
    ],
    ['an 18K piece is rated as 18K', { ...stock[1]!, purity: '18K' }, { purity: '18K', metalRate: 5916.89, makingChargeValue: 450 }],
  ])('a piece found by HUID is built as a scanned one: %s', (_case, item, expected) => {
    const before = fresh({ id: 'l1', metalRate: 7000, makingChargeValue: 300, pcs: 2, extraCharges: 45 });
    expect(applyHuidMatch(before, 'AB12CD', item, desk, lRates)).toEqual({
      ...before,
      huid: 'AB12CD',
      name: 'Ring',
      category: 'Gold',
      purity: '22K',
      metalRate: 7226.5,
      grossWeight: 5.5,
      stoneWeight: 0.5,
      netWeight: 5,
      hsnCode: '7113',
      sku: 'G-1',
      itemId: 'itm_1',
      ...expected,
    });
  });

  it('a piece found by HUID stays linked through later edits', () => {
    const matched = applyHuidMatch(fresh({ id: 'l1' }), 'AB12CD', stock[1]!, desk, lRates);
    expect(huidMatchToast(stock[1]!)).toBe('Inventory Matched: Ring (G-1)');
    // Later edits of the line keep the piece it sells.
    expect(changePurity(matched, '18K', desk).itemId).toBe('itm_1');
    expect(setGross(matched, 6).itemId).toBe('itm_1');
  });

  it('keeps at most 6 characters in upper case', () => {
    expect(cleanHuidTyping('ab12cd9')).toBe('AB12CD');
  });

  it.each([
    ['a linked line retyped', { huid: 'AB12CD', itemId: 'itm_1' }, 'AB12CE', { huid: 'AB12CE', itemId: undefined, sku: '' }],
    ['a linked line typed the same', { huid: 'AB12CD', itemId: 'itm_1' }, 'AB12CD', { huid: 'AB12CD' }],
    ['a line without a piece', { huid: 'AB12', itemId: undefined }, 'AB12C', { huid: 'AB12C' }],
  ])('a retyped HUID: %s', (_name, line, huid, change) => {
    expect(retypedHuid(line, huid)).toEqual(change);
  });
});

describe('lines from stock items', () => {
  it.each<['Gold' | 'Silver', string | null, string]>([
    ['Silver', '925', '925 Silver'],
    ['Silver', '925 Sterling', '925 Silver'],
    ['Silver', '999', '999 Silver'],
    ['Silver', '800', '800 Silver'],
    ['Silver', '958 Britannia', '958 Silver'],
    ['Silver', '', '999 Silver'],
    ['Silver', null, '999 Silver'],
    ['Silver', 'Fine', '999 Silver'],
    ['Silver', '830', '830'], // not a grade the desk offers: kept as stored
    ['Gold', '18K', '18K'],
    ['Gold', '22', '22K'],
    ['Gold', '14kt', '14K'],
    ['Gold', '', '22K'],
    ['Gold', null, '22K'],
  ])('%s purity %j → %s', (metal, purity, linePurity) => {
    expect(stockPurity(metal, purity)).toBe(linePurity);
  });

  // The rate of a line taken from stock follows its purity: carats by their share of 24K (the 22K
  // rate itself for 22K), silver by its fineness out of 1000.
  it.each<[string, StockItem, MetalRates, number]>([
    ['18K at a 24K rate of 7500', { category: 'Gold', purity: '18K' }, { gold22: 6870, gold24: 7500, silver: 90 }, 5625],
    ['925 silver at 90', { category: 'Silver', purity: '925' }, { gold22: 6870, gold24: 7500, silver: 90 }, 83.25],
    ['999 silver at 90', { metal_type: 'silver', purity: '999' }, { gold22: 6870, gold24: 7500, silver: 90 }, 90],
    ['22K at the 22K rate', { purity: '22K' }, { gold22: 6870, gold24: 7500, silver: 90 }, 6870],
    ['no purity at the 22K rate', { purity: null }, { gold22: 6870, gold24: 7500, silver: 90 }, 6870],
    ['24K without a 24K rate: 22K ÷ 0.916', { purity: '24K' }, { gold22: 6870, gold24: 0, silver: 90 }, 7500],
    ['14K without a 24K rate', { purity: '14K' }, { gold22: 6870, gold24: 0, silver: 90 }, 4375],
    ['no rates at all', { purity: '18K' }, { gold22: 0, gold24: 0, silver: 0 }, 0],
  ])('%s', (_case, item, dayRates, rate) => {
    expect(lineFromStockItem(item, dayRates, lRates, uuid).metalRate).toBe(rate);
  });

  it('a line from stock is one piece with no extras or discount and the piece it sells', () => {
    const l = lineFromStockItem({ id: 'itm_3', sku: 'SIL26-0003', name: 'Payal', category: 'Silver', purity: '925', gross_weight: 40, stone_weight: 50 }, desk, lRates, uuid);
    expect(l).toMatchObject({
      pcs: 1, extraCharges: 0, discount: 0, discountType: 'flat', totalValue: 0, gstAmount: 0,
      netWeight: 0, hsnCode: '7113', sku: 'SIL26-0003', itemId: 'itm_3', purity: '925 Silver',
    });
  });

  it('a silver item with its own making charge of an unknown type', () => {
    const item: StockItem = {
      name: 'Anklet', metal_type: 'SILVER', category: 'Gold', purity: '925', gross_weight: 20, stone_weight: 1.5,
      fine_weight: '17.113', making_charge_type: 'fixed', making_charge_value: 40, hsn_code: '', huid: null, sku: 'S-1',
    };
    expect(lineFromStockItem(item, desk, lRates, uuid)).toEqual(
      fresh({
        name: 'Anklet', category: 'Silver', purity: '925 Silver', grossWeight: 20, stoneWeight: 1.5, netWeight: 18.5,
        fineWeight: 17.113, makingChargeType: 'per_gram', makingChargeValue: 40, hsnCode: '7113', metalRate: 80.75,
        huid: '', sku: 'S-1',
      }),
    );
  });

  it('a 20K gold item without making charge takes the gold L rate', () => {
    const item: StockItem = {
      id: 'itm_7', name: 'Bangle', metal_type: null, category: 'gold', purity: '20K', gross_weight: '12.5', stone_weight: null,
      making_charge_type: 'percent', making_charge_value: 0, hsn_code: '7114', huid: 'AB12CD', sku: 'G-1',
    };
    expect(lineFromStockItem(item, desk, lRates, uuid)).toEqual(
      fresh({
        name: 'Bangle', purity: '20K', grossWeight: 12.5, netWeight: 12.5, hsnCode: '7114', metalRate: 6574.33,
        huid: 'AB12CD', sku: 'G-1', itemId: 'itm_7',
      }),
    );
  });

  it.each<[StockItem, string, { value: number; type: string }]>([
    [{ category: 'Silver', making_charge_value: 0 }, 'Silver', { value: 12, type: 'percent' }],
    [{ metal_type: 'Gold', making_charge_type: 'percent', making_charge_value: '8' }, 'Gold', { value: 8, type: 'percent' }],
    [{ making_charge_type: 'per_piece', making_charge_value: 250 }, 'Gold', { value: 250, type: 'per_piece' }],
  ])('%j is %s with making %j', (item, category, making) => {
    const l = lineFromStockItem(item, desk, lRates, uuid);
    expect([l.category, l.makingChargeValue, l.makingChargeType]).toEqual([category, making.value, making.type]);
  });
});

describe('tags scanned or typed on the desk', () => {
  it.each([
    [' 8901234567890 ', '8901234567890'],
    ['gol-26-1001', 'GOL-26-1001'],
    ['ab12cd\n', 'AB12CD'],
    ['   ', null],
  ])('%j is looked up as %j', (typed, key) => {
    expect(tagLookupKey(typed)).toBe(key);
  });

  it.each<[string | null | undefined, boolean]>([
    ['in_stock', true],
    ['IN_STOCK', true],
    ['', true],
    [null, true],
    [undefined, true],
    ['sold', false],
    ['on_approval', false],
  ])('status %j may be sold: %s', (status, inStock) => {
    expect(isInStock({ status })).toBe(inStock);
  });

  const chain: StockItem = {
    id: 'itm_chain', sku: 'GOL-26-1001', name: 'Rope Chain', category: 'Gold', metal_type: 'Gold', purity: '22K',
    gross_weight: 12.345, stone_weight: 0.345, fine_weight: 10.992, making_charge_type: 'per_gram',
    making_charge_value: 520, hsn_code: null, huid: 'HX12AB', status: 'in_stock',
  };
  const payal: StockItem = {
    id: 'itm_payal', sku: 'SIL-26-2001', name: 'Payal', category: 'Silver', metal_type: 'Silver', purity: '925',
    gross_weight: '40.5', stone_weight: null, fine_weight: null, making_charge_type: 'fixed',
    making_charge_value: 0, hsn_code: '7113', huid: null, status: null,
  };
  const onBill = [{ itemId: 'itm_other' }, { itemId: 'itm_chain' }];

  it.each<[string, string, StockItem | undefined, readonly { itemId?: string }[], string]>([
    ['an unknown tag', 'ZZ-404 ', undefined, [], 'No stock piece has the tag "ZZ-404".'],
    ['a piece already on the bill', 'GOL-26-1001', chain, onBill, 'Rope Chain (GOL-26-1001) is already on this bill (line 2).'],
    ['a sold piece', 'HX12AB', { ...chain, status: 'sold' }, [], 'Rope Chain (GOL-26-1001) is already sold.'],
    ['a piece out on approval', 'HX12AB', { ...chain, status: 'on_approval' }, [], 'Rope Chain (GOL-26-1001) is not in stock (on approval).'],
  ])('refuses %s', (_case, tag, item, lines, message) => {
    expect(lineForTag(tag, item, lines, desk, lRates, uuid)).toEqual({ kind: 'refuse', message });
  });

  it('adds a gold piece with its own weights, making charge, HUID and piece id', () => {
    expect(lineForTag('8901', chain, [{ itemId: 'itm_other' }], desk, lRates, uuid)).toEqual({
      kind: 'add',
      message: 'Added Rope Chain (GOL-26-1001)',
      line: fresh({
        name: 'Rope Chain', grossWeight: 12.345, stoneWeight: 0.345, netWeight: 12, fineWeight: 10.992,
        makingChargeValue: 520, hsnCode: '7113', huid: 'HX12AB', sku: 'GOL-26-1001', itemId: 'itm_chain',
      }),
    });
  });

  it('adds a 925 silver piece without its own charge at the silver L rate and the 925 rate', () => {
    const outcome = lineForTag('SIL-26-2001', payal, [], desk, lRates, uuid);
    expect(outcome).toEqual({
      kind: 'add',
      message: 'Added Payal (SIL-26-2001)',
      line: fresh({
        name: 'Payal', category: 'Silver', purity: '925 Silver', metalRate: 80.75, grossWeight: 40.5, netWeight: 40.5,
        makingChargeValue: 12, makingChargeType: 'percent', hsnCode: '7113', huid: '', sku: 'SIL-26-2001', itemId: 'itm_payal',
      }),
    });
  });
});

describe('weights metal by metal', () => {
  it.each<[string, Partial<BillLine>[], [string, number, number, number][]]>([
    ['an empty bill', [], []],
    ['gold only', [{ grossWeight: 10.5, stoneWeight: 0.5 }, { grossWeight: 2 }], [['Gold', 12.5, 0.5, 12]]],
    [
      'gold and silver are never added together',
      [{ grossWeight: 10.5, stoneWeight: 0.5 }, { category: 'Silver', grossWeight: 45.25 }, { category: 'silver', grossWeight: 1, stoneWeight: 1 }],
      [['Gold', 10.5, 0.5, 10], ['Silver', 46.25, 1, 45.25]],
    ],
    ['silver first on the bill is still listed after gold', [{ category: 'Silver', grossWeight: 3 }, { grossWeight: 1 }], [['Gold', 1, 0, 1], ['Silver', 3, 0, 3]]],
  ])('%s', (_case, lines, expected) => {
    const got = weightsByMetal(lines.map((l) => fresh(l))).map((w) => [w.metal, w.gross, w.less, w.net]);
    expect(got).toEqual(expected);
  });
});
