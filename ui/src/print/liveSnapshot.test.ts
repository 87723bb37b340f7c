import { describe, expect, it } from 'vitest';
import { billLine } from '../lib/testing/billLine';
import { defaultGstConfig } from '../shell/settingsStore';
import { emptyBill } from '../stores/billStore';
import { liveSnapshot, shopGstRate } from './liveSnapshot';
import { templateName } from './printers';

describe('the invoice of the bill in progress', () => {
  // 10 g at ₹7,000 + ₹500/g = ₹75,000; ₹1,000 off; GST 3% of ₹74,000 = ₹2,220; old gold ₹12,000.
  const state = {
    ...emptyBill(),
    items: [billLine({ name: 'Ring', grossWeight: 10, metalRate: 7000, makingChargeValue: 500 })],
    customerId: 'c1',
    selectedCustomer: { id: 'c1', name: 'Asha' },
    discountAmount: 1000,
    oldGoldExchanges: [{ description: '', weight: 2, metal: 'Gold' as const, purity: '22K', metalRate: 6000, deductionPercent: 0 }],
    editingBill: { id: 'b9', billNumber: 'DRAFT-1A2B3C4D', billType: 'GST Invoice', date: '1/1/2026', notes: 'Gift wrap' },
  };

  it('takes the lines, totals, number and customer of the desk, dated now', () => {
    const snap = liveSnapshot(state, defaultGstConfig(), [{ id: 'c1', name: 'Asha', phone: '9800000000', city: 'Surat' }], new Date(2026, 4, 2, 9, 30, 0));
    expect(snap).toMatchObject({
      billNumber: 'DRAFT-1A2B3C4D',
      date: '2026-05-02T09:30:00',
      customer: { name: 'Asha', phone: '9800000000', city: 'Surat' },
      subtotal: 75000,
      discount: 1000,
      oldGoldValue: 12000,
      finalPayable: 64220,
      notes: 'Gift wrap',
    });
    expect(snap.gstTotal).toBeCloseTo(2220, 6);
    expect(snap.id).toBeUndefined();
  });

  it('falls back on the chosen customer when the list does not hold it', () => {
    expect(liveSnapshot({ ...state, editingBill: null }, defaultGstConfig(), []).customer).toEqual({ id: 'c1', name: 'Asha' });
    expect(liveSnapshot({ ...state, editingBill: null }, defaultGstConfig(), []).billNumber).toBe('');
  });

  it.each([
    [defaultGstConfig(), 3],
    [{ ...defaultGstConfig(), extra: { enabled: false, rate: 18 } }, 3],
    [{ ...defaultGstConfig(), making: { enabled: true, rate: 5 } }, null],
    [{ ...defaultGstConfig(), metal: { enabled: false, rate: 3 }, making: { enabled: false, rate: 3 }, extra: { enabled: false, rate: 3 } }, null],
  ])('the shop’s one GST rate %#', (gst, rate) => {
    expect(shopGstRate(gst)).toBe(rate);
  });

  it.each([
    [undefined, 'Modern'],
    ['pdf_standard', 'PDF Standard'],
    ['classic', 'Classic'],
    ['compact', 'Compact'],
  ])('template %s is called %s', (preset, name) => {
    expect(templateName(preset)).toBe(name);
  });
});
