import { describe, expect, it } from 'vitest';
import { DIALOG_SAMPLE_ITEM, SAMPLE_LABEL_ITEM, expandCopies, fieldText, fieldTexts, toLabelItem } from './items';
import { BUILT_IN_TEMPLATES, templateById } from './templates';
import { dots, printerSafe } from './text';

const tpl = (id: string) => templateById(id, []);
const item = (over: Partial<typeof SAMPLE_LABEL_ITEM> = {}) => ({ ...SAMPLE_LABEL_ITEM, ...over });

describe('label items', () => {
  it.each([
    ['barcode first', { id: 'itm_1', sku: 'GOL26-0042', barcode: 'GOL260042' }, 'GOL260042'],
    ['the SKU when there is no barcode', { id: 'itm_1', sku: 'GOL26-0042', barcode: '  ' }, 'GOL26-0042'],
    ['the id when there is neither', { id: 'itm_7', sku: null, barcode: null }, 'itm_7'],
    ['a numeric id as text', { id: 42 }, '42'],
  ])('takes the code from %s', (_, row, code) => {
    expect(toLabelItem(row).code).toBe(code);
  });

  it('reads weights and price as numbers, 0 when missing or unreadable, with one copy', () => {
    const it1 = toLabelItem({ id: 'a', name: ' Chain ', gross_weight: '12.345', net_weight: 11.9, stone_weight: null, mrp: 'n/a', huid: 'AB12CD' });
    expect(it1).toEqual({
      id: 'a', name: 'Chain', sku: '', code: 'a', purity: '', category: '', gross: 12.345, net: 11.9, stone: 0, huid: 'AB12CD', price: 0, copies: 1,
    });
  });

  it.each([
    ['copies in order', [2, 1, 3], ['a', 'a', 'b', 'c', 'c', 'c']],
    ['0 or less counting once', [0, -2, 1], ['a', 'b', 'c']],
    ['a fraction rounded down, never below one', [1.7, 0.4, 2], ['a', 'b', 'c', 'c']],
  ])('expands %s', (_, copies, ids) => {
    const items = copies.map((n, i) => item({ id: 'abc'[i]!, copies: n }));
    expect(expandCopies(items).map((i) => i.id)).toEqual(ids);
  });
});

describe('printer-safe text and dots', () => {
  it.each([
    ['₹25,500', 'Rs.25,500'],
    ['Ring – 22K', 'Ring  22K'],
    ['Haar ✨ ०१', 'Haar  '],
    ['plain ~text~', 'plain ~text~'],
    ['tab\there\nline', 'tabhereline'],
  ])('%j → %j', (given, safe) => {
    expect(printerSafe(given)).toBe(safe);
  });

  it.each([
    [0.8, 203, 6],
    [0.6, 203, 5],
    [1, 203, 8],
    [10.5, 203, 84],
    [95, 203, 759],
    [1, 300, 12],
    [25, 600, 591],
  ])('%d mm at %d dpi is %d dots', (mm, dpi, n) => {
    expect(dots(mm, dpi)).toBe(n);
  });
});

describe('field texts', () => {
  it('prints each field of the template in its order, leaving out empty ones', () => {
    const t = { ...tpl('a4-24'), fields: ['price', 'shop', 'huid', 'stone', 'gross', 'custom', 'category'] as const, customText: ' Thank you ' };
    expect(fieldTexts({ ...t, fields: [...t.fields] }, item(), 'Zaveri Bros')).toEqual(['₹25,500', 'Zaveri Bros', 'HUID AB12CD', 'S 0.225g', 'G 4.125g', 'Thank you', 'Gold']);
    expect(fieldTexts({ ...t, fields: [...t.fields] }, item({ price: 0.4, huid: '', stone: 0, gross: 0 }), '  ')).toEqual(['Thank you', 'Gold']);
  });

  it('writes the price in rupees with Indian grouping and weights with three decimals', () => {
    const t = tpl('receipt-80');
    expect(fieldText('price', item({ price: 1234567.6 }), t, '')).toBe('₹12,34,568');
    expect(fieldText('net', item({ net: 1250 }), t, '')).toBe('N 1250.000g');
  });

  it.each([
    ['dumbbell-95x12', '22K', 'Gold', '22K916'],
    ['dumbbell-75x10', '22K', 'Gold', '22K'],
    ['rect-50x25', '18K', 'Gold', '18K750'],
    ['a4-65', '925', 'Silver', 'Silver 925'],
    ['round-20', '925', 'Silver', '925'],
    ['rect-25x15-3up', '18K', 'Gold', '18K'],
  ])('on %s purity %s (%s) reads %s', (id, purity, category, shown) => {
    expect(fieldText('purity', item({ purity, category }), tpl(id), '')).toBe(shown);
  });

  it('has the nine built-in sizes, and a sample without a barcode scanned by its SKU', () => {
    expect(BUILT_IN_TEMPLATES.map((t) => t.id)).toEqual([
      'dumbbell-95x12', 'dumbbell-75x10', 'rect-50x25', 'rect-38x25-2up', 'rect-25x15-3up', 'round-20', 'a4-65', 'a4-24', 'receipt-80',
    ]);
    expect(DIALOG_SAMPLE_ITEM.code).toBe('R-0001');
  });
});
