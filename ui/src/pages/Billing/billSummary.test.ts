import { describe, expect, it } from 'vitest';
import type { BillLine, ExchangeEntry } from '../../lib/computeLine';
import { formatMoney } from '../../lib/format';
import { billLine } from '../../lib/testing/billLine';
import { defaultGstConfig } from '../../shell/settingsStore';
import { emptyBill, type BillState } from '../../stores/billStore';
import { signedPrevious, summaryFigures } from './billSummary';

const line = (over: Partial<BillLine>): BillLine => billLine({ id: 'l', name: 'Bangle', ...over });
const silver: ExchangeEntry = { description: 'Payal', weight: 100, metal: 'Silver', purity: '999 Silver', metalRate: 90, deductionPercent: 10 };

// One line: 20 g at 6000 = 1,20,000 metal; making 500/g = 10,000; extra 1,500; subtotal 1,31,500.
const bill = (over: Partial<BillState> = {}): BillState => ({
  ...emptyBill(),
  items: [line({ grossWeight: 20, metalRate: 6000, makingChargeValue: 500, extraCharges: 1500 })],
  discountAmount: 1500,
  ...over,
});

describe('summaryFigures', () => {
  it('runs from the lines down to what the customer pays, with the previous balance on top', () => {
    // Discount 1,500 → 1,30,000 taxed at 3% = 3,900; grand total 1,33,900; old silver 100 × 90 − 10% = 8,100.
    expect(summaryFigures(bill({ oldGoldExchanges: [silver] }), defaultGstConfig(), 2500.5)).toEqual({
      metalSubtotal: 120000,
      making: 10000,
      extra: 1500,
      subtotal: 131500,
      discount: 1500,
      cgst: 1950,
      sgst: 1950,
      igst: 0,
      grandTotal: 133900,
      exchangeLabel: 'Old Silver Exchange',
      oldMetal: 8100,
      netPayable: 125800,
      roundOff: 0,
      previousBalance: 2500.5,
      finalPayable: 125800,
      finalWithPrevious: 128300.5,
    });
  });

  it.each<[string, Partial<BillState>, Partial<ReturnType<typeof summaryFigures>>]>([
    ['IGST mode puts all GST in IGST', { igstMode: true }, { cgst: 0, sgst: 0, igst: 3900 }],
    ['an estimate carries no GST', { isQuotation: true }, { cgst: 0, igst: 0, grandTotal: 130000, finalPayable: 130000 }],
    [
      'a 9% discount rounds the payable',
      // 11,835 off → 1,19,665 + 3% 3,589.95, two halves of 1,794.975 each rounded to 1,794.98
      // = 1,23,254.96 → 1,23,255, round-off 0.04.
      { discountAmount: 9, discountIsPercent: true },
      { discount: 11835, finalPayable: 123255 },
    ],
  ])('%s', (_name, over, expected) => {
    const f = summaryFigures(bill(over), defaultGstConfig(), 0);
    expect(f).toMatchObject(expected);
    expect(f.finalWithPrevious).toBe(f.finalPayable);
  });

  it('keeps the round-off to what the rounding moved', () => {
    const f = summaryFigures(bill({ discountAmount: 9, discountIsPercent: true }), defaultGstConfig(), 0);
    expect(f.roundOff).toBeCloseTo(0.04, 9);
    expect(f.cgst).toBe(1794.98);
    expect(f.sgst).toBe(1794.98);
  });
});

describe('signedPrevious', () => {
  it.each([
    [1200, '+ ₹1,200.00'],
    [-300, '-₹300.00'],
  ])('%s → %s', (value, text) => {
    expect(signedPrevious(value, (n) => formatMoney(n))).toBe(text);
  });
});
