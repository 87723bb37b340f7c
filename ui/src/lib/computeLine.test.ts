import { describe, expect, it } from 'vitest';
import { computeLine, exchangeValue, metalOf, syncTotalValue, type BillLine, type StoredLine } from './computeLine';
import { billLine } from './testing/billLine';

const line = (over: Partial<BillLine> = {}): BillLine =>
  billLine({ name: 'Ring', grossWeight: 10, metalRate: 6000, ...over });

describe('line pricing', () => {
  it.each<[string, StoredLine, { netWeight: number; metalValue: number; makingCharge: number; amount: number }]>([
    [
      'per gram on the net weight',
      line({ grossWeight: 10.5, stoneWeight: 0.5, makingChargeValue: 500, extraCharges: 100 }),
      { netWeight: 10, metalValue: 60000, makingCharge: 5000, amount: 65100 },
    ],
    [
      'percent of the metal value',
      line({ makingChargeType: 'percent', makingChargeValue: 12, extraCharges: 250 }),
      { netWeight: 10, metalValue: 60000, makingCharge: 7200, amount: 67450 },
    ],
    [
      'per piece',
      line({ makingChargeType: 'per_piece', makingChargeValue: 300, pcs: 3 }),
      { netWeight: 10, metalValue: 60000, makingCharge: 900, amount: 60900 },
    ],
    [
      'per piece with the pieces emptied charges one piece',
      line({ makingChargeType: 'per_piece', makingChargeValue: 300, pcs: 0 }),
      { netWeight: 10, metalValue: 60000, makingCharge: 300, amount: 60300 },
    ],
    [
      'an unknown making type charges nothing',
      { ...line({ makingChargeValue: 500 }), makingChargeType: 'fixed' },
      { netWeight: 10, metalValue: 60000, makingCharge: 0, amount: 60000 },
    ],
    [
      'a less weight above the gross leaves no metal',
      line({ grossWeight: 2, stoneWeight: 3, makingChargeType: 'per_piece', makingChargeValue: 150 }),
      { netWeight: 0, metalValue: 0, makingCharge: 150, amount: 150 },
    ],
    [
      'a line discount above the value leaves 0',
      line({ grossWeight: 1, discount: 7000 }),
      { netWeight: 1, metalValue: 6000, makingCharge: 0, amount: 0 },
    ],
    [
      'stored text is read as numbers, unreadable as 0 and unreadable pieces as 1',
      { grossWeight: '2.5', stoneWeight: null, metalRate: '6000', makingChargeType: 'per_piece', makingChargeValue: '100', pcs: 'x', extraCharges: 'abc' },
      { netWeight: 2.5, metalValue: 15000, makingCharge: 100, amount: 15100 },
    ],
  ])('%s', (_case, l, figures) => {
    expect(computeLine(l)).toMatchObject(figures);
  });

  it('reports extras and discount as read', () => {
    expect(computeLine(line({ extraCharges: 120, discount: 20 }))).toMatchObject({ extraCharges: 120, discount: 20, amount: 60100 });
  });

  it('keeps totalValue equal to the amount', () => {
    const stale = line({ totalValue: 1 });
    expect(syncTotalValue(stale).totalValue).toBe(60000);
    expect(stale.totalValue).toBe(1);
    const current = line({ totalValue: 60000 });
    expect(syncTotalValue(current)).toBe(current);
  });

  it.each([
    ['Silver', 'Silver'],
    [' silver ', 'Silver'],
    ['Gold', 'Gold'],
    ['', 'Gold'],
    [null, 'Gold'],
  ])('metalOf(%j) → %s', (category, metal) => {
    expect(metalOf(category)).toBe(metal);
  });
});

describe('old metal value', () => {
  it.each<[string, unknown, number]>([
    ['weight × rate less the melting loss', { weight: 10, metalRate: 6000, deductionPercent: 2 }, 58800],
    ['stored text', { weight: '10', metalRate: '6000', deductionPercent: '2' }, 58800],
    ['no melting loss', { weight: 4, metalRate: 5000 }, 20000],
    ['full loss', { weight: 4, metalRate: 5000, deductionPercent: 100 }, 0],
    ['not an entry', null, 0],
    ['a number', 42, 0],
  ])('%s', (_case, entry, value) => {
    expect(exchangeValue(entry)).toBeCloseTo(value, 9);
  });
});
