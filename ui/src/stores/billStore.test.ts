import { describe, expect, it, vi } from 'vitest';
import type { BillLine, ExchangeEntry } from '../lib/computeLine';
import { needsPan } from '../lib/paymentChecks';
import { defaultGstConfig, type GstConfig } from '../shell/settingsStore';
import {
  createBillStore,
  emptyBill,
  getBillDiscount,
  getFinalPayable,
  getGrandTotal,
  getGstSplit,
  getGstTotal,
  getMetalSubtotal,
  getOldGoldValue,
  getRoundOff,
  getSubtotal,
  getTotalExtraCharges,
  getTotalGrossWeight,
  getTotalMakingCharges,
  getTotalNetWeight,
  getTotalStoneWeight,
  heldDiscount,
  placeOfSupplyChange,
  type BillState,
} from './billStore';
import { billLine } from '../lib/testing/billLine';

const line = (over: Partial<BillLine> = {}): BillLine =>
  billLine({ name: 'Necklace', grossWeight: 10, makingChargeValue: 1000, metalRate: 9000, ...over });

const oldGold = (weight: number, metalRate: number, deductionPercent = 0): ExchangeEntry => ({
  description: 'Old Metal Exchange',
  weight,
  metal: 'Gold',
  purity: '22K',
  metalRate,
  deductionPercent,
});

const bill = (over: Partial<BillState> = {}): BillState => ({ ...emptyBill(), ...over });
const gst = (over: Partial<GstConfig> = {}): GstConfig => ({ ...defaultGstConfig(), ...over });
const netOff = gst({ oldGoldGstMode: 'net_off' });

// 10 g at ₹9,000 with ₹1,000/g making: metal 90,000 + making 10,000 = subtotal 1,00,000.
const lakh = [line()];
const tenPercent = { items: lakh, discountAmount: 10, discountIsPercent: true };

describe('bill totals', () => {
  it('sums the lines', () => {
    const s = bill({
      items: [
        line({ grossWeight: 10, stoneWeight: 2, extraCharges: 500 }),
        line({ id: 'l2', grossWeight: 5, stoneWeight: 6, makingChargeType: 'per_piece', makingChargeValue: 300, metalRate: 90 }),
      ],
    });
    // Line 1: net 8, metal 72,000, making 8,000, extra 500. Line 2: net 0, making 300.
    expect(getMetalSubtotal(s)).toBe(72000);
    expect(getTotalMakingCharges(s)).toBe(8300);
    expect(getTotalExtraCharges(s)).toBe(500);
    expect(getSubtotal(s)).toBe(80800);
    expect(getTotalGrossWeight(s)).toBe(15);
    expect(getTotalStoneWeight(s)).toBe(8);
    expect(getTotalNetWeight(s)).toBe(8);
  });

  it.each<[string, Partial<BillState>, number]>([
    ['10% of ₹1,00,000', tenPercent, 10000],
    ['flat', { items: lakh, discountAmount: 2500 }, 2500],
    ['flat above the subtotal', { items: lakh, discountAmount: 150000 }, 100000],
    ['150% is held at the subtotal', { items: lakh, discountAmount: 150, discountIsPercent: true }, 100000],
    ['negative', { items: lakh, discountAmount: -50 }, 0],
    ['no lines', { discountAmount: 500 }, 0],
  ])('bill discount: %s', (_case, state, discount) => {
    expect(getBillDiscount(bill(state))).toBe(discount);
  });

  it('10% off ₹1,00,000: GST ₹2,700 and a grand total of ₹92,700', () => {
    const s = bill(tenPercent);
    expect(getGstTotal(s, gst())).toBeCloseTo(2700, 6);
    expect(getGrandTotal(s, gst())).toBeCloseTo(92700, 6);
    expect(getFinalPayable(s, gst())).toBe(92700);
    const split = getGstSplit(s, gst());
    expect(split.cgst).toBeCloseTo(1350, 6);
    expect(split.sgst).toBeCloseTo(1350, 6);
    expect(split.igst).toBe(0);
  });

  it('IGST mode puts all GST in IGST', () => {
    const split = getGstSplit(bill({ ...tenPercent, igstMode: true }), gst());
    expect(split.cgst).toBe(0);
    expect(split.sgst).toBe(0);
    expect(split.igst).toBeCloseTo(2700, 6);
  });

  it.each<[string, string | null, string | undefined, Pick<BillState, 'placeOfSupply' | 'igstMode'>]>([
    // case, place of supply chosen, shop's state, what the bill holds
    ['the shop’s own state', '24', '24', { placeOfSupply: null, igstMode: false }],
    ['nothing chosen', null, '24', { placeOfSupply: null, igstMode: false }],
    ['blank', ' ', '24', { placeOfSupply: null, igstMode: false }],
    ['another state', '27', '24', { placeOfSupply: '27', igstMode: true }],
    ['a shop without a state', '27', '', { placeOfSupply: '27', igstMode: false }],
  ])('place of supply: %s', (_case, chosen, shop, held) => {
    expect(placeOfSupplyChange(chosen, shop)).toEqual(held);
  });

  it.each<[string, Partial<BillState>, { cgst: number; sgst: number; igst: number }, number, number]>([
    // 1.005 g at ₹7,226.50 with ₹450/g making: ₹7,262.63 + ₹452.25 = ₹7,714.88; 3% GST ₹231.4465.
    ['within the state: each half to the paisa', { items: [line({ grossWeight: 1.005, metalRate: 7226.5, makingChargeValue: 450 })] },
      { cgst: 115.72, sgst: 115.72, igst: 0 }, 231.44, 7946],
    ['across states: IGST to the paisa', { items: [line({ grossWeight: 1.005, metalRate: 7226.5, makingChargeValue: 450 })], igstMode: true, placeOfSupply: '27' },
      { cgst: 0, sgst: 0, igst: 231.45 }, 231.45, 7946],
    ['an estimate', { items: [line()], igstMode: true, isQuotation: true }, { cgst: 0, sgst: 0, igst: 0 }, 0, 100000],
  ])('taxes rounded to the paisa: %s', (_case, state, split, gstTotal, finalPayable) => {
    const s = bill(state);
    expect(getGstSplit(s, gst())).toEqual(split);
    expect(getGstTotal(s, gst())).toBe(gstTotal);
    expect(getFinalPayable(s, gst())).toBe(finalPayable);
    // The grand total is the taxable value and the taxes as rounded.
    expect(getGrandTotal(s, gst())).toBeCloseTo(getSubtotal(s) + gstTotal, 9);
  });

  it.each<[string, Partial<BillState>, GstConfig, number, number, number]>([
    // state, config, GST, grand total, final payable
    ['₹20,000 old gold, full GST then deduct', { ...tenPercent, oldGoldExchanges: [oldGold(4, 5000)] }, gst(), 2700, 92700, 72700],
    ['₹20,000 old gold, deduct then GST (3% of ₹70,000)', { ...tenPercent, oldGoldExchanges: [oldGold(4, 5000)] }, netOff, 2100, 92100, 72100],
    ['old gold above the bill, full GST', { ...tenPercent, oldGoldExchanges: [oldGold(20, 10000)] }, gst(), 2700, 92700, 0],
    ['old gold above the bill, net off', { ...tenPercent, oldGoldExchanges: [oldGold(20, 10000)] }, netOff, 0, 90000, 0],
    ['an estimate', { ...tenPercent, isQuotation: true }, gst(), 0, 90000, 90000],
    [
      'an edited estimate',
      { ...tenPercent, editingBill: { id: 'b1', billNumber: 'EST-4', billType: 'Estimate', date: '5/3/2025', notes: '' } },
      gst(),
      0,
      90000,
      90000,
    ],
    ['making not taxed', tenPercent, gst({ making: { enabled: false, rate: 3 } }), 2430, 92430, 92430],
    ['a 100% discount', { items: lakh, discountAmount: 100, discountIsPercent: true }, gst(), 0, 0, 0],
    ['no lines', {}, gst(), 0, 0, 0],
  ])('%s', (_case, state, config, gstTotal, grandTotal, finalPayable) => {
    const s = bill(state);
    expect(getGstTotal(s, config)).toBeCloseTo(gstTotal, 6);
    expect(getGrandTotal(s, config)).toBeCloseTo(grandTotal, 6);
    expect(getFinalPayable(s, config)).toBe(finalPayable);
    expect(getFinalPayable(s, config)).toBeGreaterThanOrEqual(0);
  });

  it('taxes each component at its own rate', () => {
    // 10 g at ₹5,000: metal 50,000 at 3%, making 5,000 at 5%, extra 1,000 at 18%.
    const s = bill({ items: [line({ metalRate: 5000, makingChargeValue: 500, extraCharges: 1000 })] });
    const config = gst({ making: { enabled: true, rate: 5 }, extra: { enabled: true, rate: 18 } });
    expect(getGstTotal(s, config)).toBeCloseTo(1500 + 250 + 180, 6);
  });

  it('old metal value is weight × rate less the melting loss', () => {
    expect(getOldGoldValue(bill({ oldGoldExchanges: [oldGold(10, 6000, 2), oldGold(4, 5000)] }))).toBeCloseTo(78800, 6);
  });

  const noGst = gst({ metal: { enabled: false, rate: 3 }, making: { enabled: false, rate: 3 }, extra: { enabled: false, rate: 3 } });
  it.each([
    // one gram at this rate, no making, no GST
    [100000.5, 100001, 0.5],
    [100000.49, 100000, -0.49],
    [200000.01, 200000, -0.01],
  ])('a payable of %s rounds to %s, round-off %s', (rate, payable, roundOff) => {
    const s = bill({ items: [line({ grossWeight: 1, metalRate: rate, makingChargeValue: 0 })] });
    expect(getFinalPayable(s, noGst)).toBe(payable);
    expect(getRoundOff(s, noGst)).toBeCloseTo(roundOff, 6);
  });

  it('a payable of 200000.01 rounds to 200000 and needs no PAN', () => {
    const s = bill({ items: [line({ grossWeight: 1, metalRate: 200000.01, makingChargeValue: 0 })] });
    expect(needsPan(getFinalPayable(s, noGst), { id: 'c1', pan_number: null })).toBe(false);
  });

  it.each([
    [150, true, 5000, 100],
    [40, true, 5000, 40],
    [6000, false, 5000, 5000],
    [-5, false, 5000, 0],
    [Number.NaN, false, 5000, 0],
  ])('the discount field holds %s (percent %s, subtotal %s) at %s', (typed, isPercent, subtotal, held) => {
    expect(heldDiscount(typed, isPercent, subtotal)).toBe(held);
  });
});

describe('bill in progress', () => {
  it('adds, updates and removes lines, keeping each amount in totalValue', () => {
    const store = createBillStore();
    store.addItem(line());
    store.addItem(line({ id: 'l2', name: 'Ring', grossWeight: 2 }));
    expect(store.get().items.map((l) => l.totalValue)).toEqual([100000, 20000]);

    store.updateItem('l2', { grossWeight: 3, id: 'other' });
    expect(store.get().items[1]).toMatchObject({ id: 'l2', name: 'Ring', grossWeight: 3, totalValue: 30000 });
    expect(store.get().items[0]!.grossWeight).toBe(10);
    expect(store.getSubtotal()).toBe(130000);

    store.removeItem('l1');
    expect(store.get().items.map((l) => l.id)).toEqual(['l2']);
  });

  it('keeps the exchange list by position', () => {
    const store = createBillStore();
    store.addOldGold(oldGold(1, 6000));
    store.addOldGold(oldGold(2, 6000));
    store.updateOldGold(0, oldGold(3, 6000));
    expect(store.get().oldGoldExchanges.map((e) => e.weight)).toEqual([3, 2]);
    store.removeOldGold(1);
    expect(store.get().oldGoldExchanges.map((e) => e.weight)).toEqual([3]);
    store.setOldGoldList([oldGold(5, 100)]);
    expect(store.getOldGoldValue()).toBe(500);
  });

  it('sets the discount as rupees unless told it is a percentage', () => {
    const store = createBillStore();
    store.setGlobalDiscount(10, true);
    expect(store.get()).toMatchObject({ discountAmount: 10, discountIsPercent: true });
    store.setGlobalDiscount(500);
    expect(store.get()).toMatchObject({ discountAmount: 500, discountIsPercent: false });
  });

  it.each(['clearBill', 'resetBill'] as const)('%s empties everything, back to the shop’s own state', (clear) => {
    const store = createBillStore();
    store.addItem(line());
    store.setCustomer('cust_1');
    store.setSelectedCustomer({ id: 'cust_1', name: 'Asha Rani' });
    store.setPlaceOfSupply('27', '24');
    expect(store.get()).toMatchObject({ placeOfSupply: '27', igstMode: true });
    store.setGlobalDiscount(10, true);
    store.addOldGold(oldGold(1, 6000));
    store.setPayments([{ type: 'Cash', amount: 500, date: '2025-03-05T10:00:00' }]);
    store.setIsQuotation(true);
    store.setEditingBill({ id: 'b1', billNumber: 'DRAFT-1A2B3C4D', billType: 'GST Invoice', date: '5/3/2025', notes: 'x' });
    store[clear]();
    expect(store.get()).toEqual(emptyBill());
    expect(store.get()).toMatchObject({ placeOfSupply: null, igstMode: false });
  });

  it('tells followers of every change and answers the totals live', () => {
    const store = createBillStore();
    const heard = vi.fn();
    store.subscribe(heard);
    store.addItem(line());
    store.setGlobalDiscount(10, true);
    expect(heard).toHaveBeenCalledTimes(2);
    expect(store.getBillDiscount()).toBe(10000);
    expect(store.getGstTotal(gst())).toBeCloseTo(2700, 6);
    expect(store.getGrandTotal(gst())).toBeCloseTo(92700, 6);
    expect(store.getFinalPayable(gst())).toBe(92700);
    expect(store.getRoundOff(gst())).toBeCloseTo(0, 6);
    expect(store.getGstSplit(gst()).cgst).toBeCloseTo(1350, 6);
  });
});
