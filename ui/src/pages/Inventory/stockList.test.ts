import { describe, expect, it } from 'vitest';
import { filterParams, hasOwnTag, qrContent, readSummary, savedAt, summaryParts, tabOf, toPoolRow } from './stockList';

describe('untagged pieces', () => {
  it.each<[string | null, string | null, boolean]>([
    ['GOL26-0042', 'GOL260042', false], // the SKU without its dash
    ['GOL26-0042', '8901234567890', true],
    ['GOL26-0042', null, false],
    ['GOL26-0042', '', false],
    ['gol26-0042', 'GOL260042', true], // lower-case letters are dropped from the SKU too
    ['S/1 2', 'S12', false],
  ])('SKU %j with barcode %j has a tag of its own: %s', (sku, barcode, own) => {
    expect(hasOwnTag({ sku, barcode })).toBe(own);
  });

  it('names and codes a pool by category, purity and subcategory', () => {
    const pool = toPoolRow({ category: 'Gold', subcategory: 'Chain', purity: '22K', status: 'in_stock', pieces: 3, gross_weight: 30.5, net_weight: 30, fine_weight: 27.48, mrp: null });
    expect(pool).toMatchObject({ name: 'Gold 22K Chain Pool', sku: 'POOL-GOL-22K', pieces: 3, gross_weight: 30.5, mrp: 0 });
    expect(toPoolRow({ category: 'Silver', subcategory: '', purity: '925' }).name).toBe('Silver 925 General Pool');
  });
});

describe('what the list shows', () => {
  it.each<[Record<string, unknown>, string | null]>([
    [{ barcode: '8901', sku: 'G-1', name: 'Ring', purity: '22K', gross_weight: 12.3456 }, '8901 | Ring (22K) | 12.346g'],
    [{ barcode: '', sku: 'G-1', name: 'Ring', purity: '22K', gross_weight: null }, 'G-1 | Ring (22K) | 0.000g'],
    [{ barcode: null, sku: '', name: 'Ring', purity: '22K', gross_weight: 1 }, null],
  ])('QR of %j', (row, text) => {
    expect(qrContent(row as never)).toBe(text);
  });

  it.each<[string | null, string]>([
    ['2026-12-14T15:05:00', '14/12/2026, 03:05 PM'],
    ['2026-01-02 09:07:00', '02/01/2026, 09:07 AM'],
    [null, ''],
    ['soon', ''],
  ])('saved at %j → %j', (stored, shown) => {
    expect(savedAt(stored)).toBe(shown);
  });

  it.each<[string | null, string | null]>([
    ['in_stock', 'in_stock'],
    ['', 'in_stock'],
    [null, 'in_stock'],
    ['sold', 'sold'],
    ['unregistered', 'unregistered'],
    ['transferred', null],
  ])('status %j is under tab %j', (status, tab) => {
    expect(tabOf(status)).toBe(tab);
  });

  it('asks with the filters trimmed and the search as a literal pattern', () => {
    expect(filterParams({ tab: 'sold', metal: 'Gold', subcategory: ' ring ', search: ' 12.3% ' })).toEqual(['sold', 'Gold', 'ring', '12.3%', '%12.3\\%%']);
  });

  it('reads the Gold and Silver sums, ignoring other categories', () => {
    const s = readSummary([
      { category: 'Gold', pieces: 2, gross_weight: 20.5, net_weight: 20, fine_weight: 18.32 },
      { category: 'Diamond', pieces: 9, gross_weight: 1, net_weight: 1, fine_weight: 1 },
    ]);
    expect(s.Gold).toEqual({ pieces: 2, gross: 20.5, net: 20, fine: 18.32 });
    expect(s.Silver).toEqual({ pieces: 0, gross: 0, net: 0, fine: 0 });
  });

  it.each<[string | undefined, boolean, boolean]>([
    ['count', true, false],
    ['weight_value', false, true],
    [undefined, true, true],
  ])('display mode %j shows pieces %s, weights %s', (mode, pieces, weights) => {
    expect(summaryParts(mode)).toEqual({ pieces, weights });
  });
});
