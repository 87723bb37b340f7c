import { describe, expect, it } from 'vitest';
import { fallbackSku, formOfItem, formProblems, newItemForm, openingFallbackSku, purityForCategory, recordOfForm } from './itemForm';
import type { StockRow } from './stockList';

const row = (over: Partial<StockRow>): StockRow => ({
  id: 'itm_1', sku: 'GOL26-0001', barcode: 'GOL260001', name: 'Ring', category: 'Gold', subcategory: 'Ring', metal_type: 'Gold',
  purity: '22K', gross_weight: 10, stone_weight: 0, net_weight: 10, fine_weight: 9.16, making_charge_type: 'percent',
  making_charge_value: 12, hsn_code: '7114', huid: null, purchase_price: 50000, mrp: 90000, status: 'in_stock',
  photo_path: 'photos/items/itm_1.webp', vendor_id: 'v1', created_at: '2026-12-01T10:00:00', ...over,
});

describe('the item form', () => {
  it('saves a new silver piece as metal type silver, with net and fine weight worked out', () => {
    const form = { ...newItemForm(), name: ' Payal ', category: 'Silver', purity: '800', gross: '10', stone: '0.5', huid: 'ab12cd' };
    expect(recordOfForm(form)).toMatchObject({
      name: 'Payal', category: 'Silver', metal_type: 'Silver', net_weight: 9.5, fine_weight: 7.6, huid: 'AB12CD',
      hsn_code: '7113', making_charge_type: 'per_gram', status: 'in_stock', photo_path: null,
    });
  });

  it('keeps what the dialog does not show, and the stored fine weight unless the weights change', () => {
    const form = formOfItem(row({ fine_weight: 9.2 }));
    expect(recordOfForm({ ...form, name: 'Band' })).toMatchObject({
      name: 'Band', fine_weight: 9.2, making_charge_type: 'percent', making_charge_value: 12, hsn_code: '7114',
      purchase_price: 50000, vendor_id: 'v1', photo_path: 'photos/items/itm_1.webp', mrp: 90000,
    });
    expect(recordOfForm({ ...form, gross: '12', touched: true }).fine_weight).toBe(10.992);
  });

  it('takes an unregistered piece into stock with positive weights, its less weight kept', () => {
    const form = formOfItem(row({ status: 'unregistered', gross_weight: -8.25, net_weight: -8.15, stone_weight: null, fine_weight: null }), true);
    expect(recordOfForm(form)).toMatchObject({ status: 'in_stock', gross_weight: 8.25, stone_weight: 0.1, net_weight: 8.15, fine_weight: 7.465 });
  });

  it.each<[Partial<ReturnType<typeof newItemForm>>, string[]]>([
    [{ barcode: '', name: '', gross: '0' }, ['barcode', 'name', 'gross']],
    [{ barcode: 'T1', name: 'Ring', gross: '2', stone: '3' }, ['stone']],
    [{ barcode: 'T1', name: 'Ring', gross: '2', huid: 'AB12' }, ['huid']],
    [{ barcode: 'T1', name: 'Ring', gross: '2', huid: '' }, []],
  ])('problems of %j', (patch, fields) => {
    expect(Object.keys(formProblems({ ...newItemForm(), ...patch })).sort()).toEqual(fields.sort());
  });

  it.each([
    ['Silver', '22K', '925'],
    ['Silver', '800', '800'],
    ['Gold', '925', '22K'],
    ['Platinum', '14K', '14K'],
  ])('a %s piece with purity %s takes %s', (category, purity, kept) => {
    expect(purityForCategory(category, purity)).toBe(kept);
  });

  it('makes a stand-in SKU of the year when the series cannot be read', () => {
    expect(fallbackSku('SIL', 2026, () => 0.5)).toEqual({ sku: 'SIL26-5500', barcode: 'SIL265500' });
    expect(openingFallbackSku('GOL', 2026, () => 0.123456789012)).toEqual({ sku: 'GOL26-012', barcode: '123456789012' });
  });
});
