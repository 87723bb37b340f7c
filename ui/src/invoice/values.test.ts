import { describe, expect, it } from 'vitest';
import type { BillView } from './types';
import { invoiceFigures, pageMoney, placeOfSupplyCode, purityText } from './values';

describe('purity as the hallmark states it', () => {
  it.each<[unknown, unknown, string]>([
    ['22K', 'Gold', '22K916'],
    ['18K', 'Gold', '18K750'],
    ['24k', 'Gold', '24K999'],
    ['14 KT', 'Gold', '14K585'],
    ['9K', 'Gold', '9K375'],
    ['22K916', 'Gold', '22K916'],
    ['916', 'Gold', '22K916'],
    ['925 Silver', 'Silver', 'Silver 925'],
    ['999 Silver', 'Gold', 'Silver 999'],
    ['925', 'silver', 'Silver 925'],
    ['15K', 'Gold', '15K'],
    ['950', 'Platinum', '950'],
    ['', 'Gold', ''],
    [null, 'Silver', ''],
  ])('%j (%s) → %j', (purity, category, shown) => {
    expect(purityText(purity, category)).toBe(shown);
  });
});

describe('money on the page', () => {
  it.each<[unknown, string]>([
    [172629.403, '₹1,72,629.40'],
    [-0.403, '-₹0.40'],
    [0.004, '₹0.00'],
    [-0.004, '₹0.00'],
    ['2916.695', '₹2,916.70'],
    ['x', '₹0.00'],
  ])('%j → %s', (value, shown) => {
    expect(pageMoney(value)).toBe(shown);
  });
});

const bill = (over: Partial<BillView> = {}): BillView => ({
  billNumber: '7',
  isQuotation: false,
  items: [],
  subtotal: 194446.33,
  discount: 0,
  gstTotal: 5833.39,
  grandTotal: 200279.72,
  roundOff: 0.28,
  oldGoldValue: 34300,
  finalPayable: 165980,
  igstMode: false,
  oldGoldExchanges: [{ weight: 5, metalRate: 7000, deductionPercent: 2 }],
  payments: [],
  ...over,
});

describe('the figures an invoice prints', () => {
  it.each<[string, Partial<BillView>, Partial<ReturnType<typeof invoiceFigures>>]>([
    ['the round-off makes the invoice total what, less the old metal, is paid',
      {}, { taxable: 194446.33, cgst: 2916.7, sgst: 2916.69, igst: 0, ratePercent: 3, roundOff: 0.28, invoiceTotal: 200280, afterExchange: 165980 }],
    ['IGST carries the whole tax', { igstMode: true }, { cgst: 0, sgst: 0, igst: 5833.39 }],
    ['the taxable value is after the discount', { discount: 4446.33, gstTotal: 5700, roundOff: 0, finalPayable: 171400 },
      { taxable: 190000, ratePercent: 3, invoiceTotal: 195700 }],
    ['the desk’s payable holds older dues; they are not in the invoice', { previousBalance: 1000, finalPayable: 166980 },
      { invoiceTotal: 200280, afterExchange: 165980, previousDues: 1000, payable: 166980 }],
    ['a saved bill keeps its own balance', { id: 'b', payments: [{ type: 'Cash', amount: 165980 }], amountPaid: 165980, balanceDue: 0 },
      { paid: 165980, hasPayments: true, balanceDue: 0 }],
    ['the bill in progress owes what its entries leave', { payments: [{ type: 'Cash', amount: 100000 }] },
      { paid: 100000, hasPayments: true, balanceDue: 65980 }],
    ['old metal worth more than the bill: no round-off', { oldGoldValue: 250000, finalPayable: 0, roundOff: 0 },
      { invoiceTotal: 200279.72, roundOff: 0, afterExchange: 0 }],
    ['an estimate has no tax', { isQuotation: true, gstTotal: 0, grandTotal: 194446.33, roundOff: -0.33, finalPayable: 160146 },
      { cgst: 0, sgst: 0, igst: 0, invoiceTotal: 194446, roundOff: -0.33 }],
  ])('%s', (_case, over, figures) => {
    expect(invoiceFigures(bill(over))).toMatchObject(figures);
  });
});

describe('the place of supply of a bill', () => {
  const shop = { shopStateCode: '', shopGstin: '24AAKCS1234M1Z2' };
  it.each<[string, Partial<BillView>, string | null]>([
    ['the one it was billed with', { placeOfSupply: '29', igstMode: true }, '29'],
    ['IGST without one: the buyer’s state', { igstMode: true, customer: { state: 'Maharashtra' } }, '27'],
    ['IGST: the buyer’s GSTIN before the state name', { igstMode: true, customer: { state: 'Maharashtra', gstin: '29ABCDE1234F1Z5' } }, '29'],
    ['within the state: the shop’s state from its GSTIN', { customer: { state: 'Maharashtra' } }, '24'],
  ])('%s', (_case, over, code) => {
    expect(placeOfSupplyCode(bill(over), shop)).toBe(code);
  });
});
