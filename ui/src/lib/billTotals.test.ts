import { describe, expect, it } from 'vitest';
import { billTotals, type StoredBillAmounts } from './billTotals';

const oldGold = (weight: number, metalRate: number, deductionPercent = 0) =>
  JSON.stringify([{ description: 'Old Metal Exchange', weight, metal: 'Gold', purity: '22K', metalRate, deductionPercent }]);

describe('totals of a stored bill', () => {
  it.each<[string, StoredBillAmounts, ReturnType<typeof billTotals>]>([
    [
      'a discount that only a percentage explains is a percentage',
      { subtotal: 50000, discount_amount: 10, total: 45000, status: 'final' },
      { subtotal: 50000, discount: 5000, gstTotal: 0, grandTotal: 45000, oldGoldValue: 0, finalPayable: 45000, roundOff: 0 },
    ],
    [
      'a discount that matches as rupees stays rupees',
      { subtotal: 50000, discount_amount: 10, total: 49990, status: 'final' },
      { subtotal: 50000, discount: 10, gstTotal: 0, grandTotal: 49990, oldGoldValue: 0, finalPayable: 49990, roundOff: 0 },
    ],
    [
      'columns stored as text, no status',
      { subtotal: '50000', discount_amount: '10', total: '45000', status: null },
      { subtotal: 50000, discount: 5000, gstTotal: 0, grandTotal: 45000, oldGoldValue: 0, finalPayable: 45000, roundOff: 0 },
    ],
    [
      'a draft is never read as a percentage and its payable is recomputed',
      { subtotal: 50000, discount_amount: 10, total: 45000, status: 'draft' },
      { subtotal: 50000, discount: 10, gstTotal: 0, grandTotal: 49990, oldGoldValue: 0, finalPayable: 49990, roundOff: 0 },
    ],
    [
      'a draft keeps its grand total in total; old metal comes off for the payable',
      { subtotal: 10000, cgst: 150, sgst: 150, total: 10300, status: 'draft', old_gold_exchange: oldGold(1, 2000.4) },
      { subtotal: 10000, discount: 0, gstTotal: 300, grandTotal: 10300, oldGoldValue: 2000.4, finalPayable: 8300, roundOff: 0.4 },
    ],
    [
      'GST from all three columns and old metal with melting loss',
      {
        subtotal: 100000,
        discount_amount: 10000,
        cgst: 1350,
        sgst: 1350,
        igst: 0,
        total: 33900,
        old_gold_exchange: oldGold(10, 6000, 2),
      },
      { subtotal: 100000, discount: 10000, gstTotal: 2700, grandTotal: 92700, oldGoldValue: 58800, finalPayable: 33900, roundOff: 0 },
    ],
    [
      'the stored total is the payable; the round-off is what it adds',
      { subtotal: 1000.4, igst: 0, total: 1000 },
      { subtotal: 1000.4, discount: 0, gstTotal: 0, grandTotal: 1000.4, oldGoldValue: 0, finalPayable: 1000, roundOff: -0.4 },
    ],
    [
      'no stored total: the payable is recomputed, halves up',
      { subtotal: 1000.5, total: 0 },
      { subtotal: 1000.5, discount: 0, gstTotal: 0, grandTotal: 1000.5, oldGoldValue: 0, finalPayable: 1001, roundOff: 0.5 },
    ],
    [
      'old metal worth more than the bill leaves nothing to pay',
      { subtotal: 10000, total: null, old_gold_exchange: oldGold(2, 10000) },
      { subtotal: 10000, discount: 0, gstTotal: 0, grandTotal: 10000, oldGoldValue: 20000, finalPayable: 0, roundOff: 0 },
    ],
    [
      'a negative discount counts as none; a list that does not parse as empty',
      { subtotal: 5000, discount_amount: -50, total: 5000, old_gold_exchange: '[{' },
      { subtotal: 5000, discount: 0, gstTotal: 0, grandTotal: 5000, oldGoldValue: 0, finalPayable: 5000, roundOff: 0 },
    ],
    [
      'a rupee discount above the subtotal is held at it',
      { subtotal: 500, discount_amount: 800, total: 0 },
      { subtotal: 500, discount: 500, gstTotal: 0, grandTotal: 0, oldGoldValue: 0, finalPayable: 0, roundOff: 0 },
    ],
    [
      'unrounded halves of an older bill count to the paisa each, as printed',
      { subtotal: 194446.33, cgst: 2916.695, sgst: 2916.695, total: 200279 },
      { subtotal: 194446.33, discount: 0, gstTotal: 5833.4, grandTotal: 200279.73, oldGoldValue: 0, finalPayable: 200279, roundOff: -0.73 },
    ],
    [
      'IGST to the paisa',
      { subtotal: 7714.88, igst: 231.4465, total: 7946 },
      { subtotal: 7714.88, discount: 0, gstTotal: 231.45, grandTotal: 7946.33, oldGoldValue: 0, finalPayable: 7946, roundOff: -0.33 },
    ],
    [
      'unreadable columns count 0',
      { subtotal: 'abc', cgst: 'x', total: undefined },
      { subtotal: 0, discount: 0, gstTotal: 0, grandTotal: 0, oldGoldValue: 0, finalPayable: 0, roundOff: 0 },
    ],
  ])('%s', (_case, row, totals) => {
    expect(billTotals(row)).toEqual(totals);
  });
});
