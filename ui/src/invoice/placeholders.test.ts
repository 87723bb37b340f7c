import { describe, expect, it } from 'vitest';
import { defaultPrintSettings } from '../shell/printSettings';
import { createElement, elementDisplayName, newElementId } from './design';
import { PLACEHOLDERS, SAMPLE_VALUES, fillPlaceholders, placeholderValues } from './placeholders';
import { SAMPLE_BILL, sampleSettings } from './sample';
import { invoiceFigures, lineViews, placeOfSupplyCode, stateCell } from './values';
import type { BillView } from './types';

const bill: BillView = {
  billNumber: 'EST-7',
  date: '2026-01-05T09:00:00',
  isQuotation: true,
  customer: { name: 'Ravi', phone: '9800000000', address: ' 4 Lake View ', city: '', gstin: null },
  items: [
    { name: 'Chain', grossWeight: 10.25, stoneWeight: 0.25, pcs: 2 },
    { name: 'Coin', grossWeight: 1, pcs: 0 },
  ],
  subtotal: 191750,
  gstTotal: 5752.5,
  grandTotal: 197502.5,
  discount: 0,
  roundOff: 0,
  oldGoldValue: 26950,
  finalPayable: 170553,
  igstMode: false,
  oldGoldExchanges: [],
  payments: [],
  amountPaid: 143602.5,
};

describe('placeholders', () => {
  const values = placeholderValues(bill, { ...defaultPrintSettings(), shopName: 'Shree Laxmi Jewellers' }, new Date(2026, 0, 6));

  it('has the 22 keys', () => {
    expect(PLACEHOLDERS).toHaveLength(22);
    expect(Object.keys(values).sort()).toEqual(PLACEHOLDERS.map((p) => p.key).sort());
  });

  it.each([
    ['{{docTitle}} {{billNumber}} of {{date}}', 'ESTIMATE / QUOTATION EST-7 of 5/1/2026'],
    ['{{ customerName }} / {{customerAddress}} / {{customerGstin}}', 'Ravi / 4 Lake View / '],
    ['{{totalPcs}} pcs, {{totalNetWeight}}', '3 pcs, 11.000 g'],
    ['{{subtotal}} {{gstTotal}} {{grandTotal}} {{oldGoldValue}} {{finalPayable}}', '₹1,91,750.00 ₹5,752.50 ₹1,97,502.50 ₹26,950.00 ₹1,70,553.00'],
    ['{{amountPaid}} {{balanceDue}} [{{notes}}]', '₹1,43,602.50 ₹0.00 []'],
    ['{{amountInWords}}', 'Rupees One Lakh Seventy Thousand Five Hundred and Fifty Three Only'],
    ['{{shopName}}', 'Shree Laxmi Jewellers'],
    // Unknown keys and broken braces stay exactly as written.
    ['{{ nothing }} {{billNumber} {billNumber}}', '{{ nothing }} {{billNumber} {billNumber}}'],
  ])('%s', (template, filled) => {
    expect(fillPlaceholders(template, values)).toBe(filled);
  });

  it('reads a bill without a customer as a walk-in', () => {
    expect(fillPlaceholders('{{customerName}}|{{customerPhone}}', placeholderValues({ ...bill, customer: null }, defaultPrintSettings()))).toBe(
      'Walk-in Customer|',
    );
  });

  it('fills the designer’s samples', () => {
    expect(fillPlaceholders('{{shopGstin}} {{finalPayable}}', SAMPLE_VALUES)).toBe('24ABCDE1234F1Z5 ₹1,85,067.00');
  });
});

describe('design elements', () => {
  it('makes each kind with its starting size, at (60, 60) unless placed', () => {
    expect(createElement('text', undefined, undefined, 'id1')).toMatchObject({ id: 'id1', x: 60, y: 60, w: 220, h: 28, text: 'Double-click to edit', fontFamily: 'Inter, sans-serif' });
    expect(createElement('line', { x: 5, y: 9 }, '#800000', 'id2')).toMatchObject({ x: 5, y: 9, w: 240, h: 2, stroke: '#800000', strokeWidth: 2 });
    expect(createElement('qr', undefined, undefined, 'id3')).toMatchObject({ w: 96, h: 96, qr: 'upi://pay?pa=shop@upi&am={{finalPayable}}' });
  });

  it('gives each new element its own id', () => {
    const a = newElementId(1_700_000_000_000);
    const b = newElementId(1_700_000_000_000);
    expect(a).toMatch(/^el_[0-9a-z]+_[0-9a-z]+$/);
    expect(a.startsWith(`el_${(1_700_000_000_000).toString(36)}_`)).toBe(true);
    expect(b).not.toBe(a);
  });

  it.each([
    [{ ...createElement('text', undefined, undefined, 'x'), text: '  Thank\n\n you   for shopping with us today!' }, 'Thank you for shopping with '],
    [{ ...createElement('text', undefined, undefined, 'x'), text: ' \n ' }, 'Text'],
    [{ ...createElement('rect', undefined, undefined, 'x'), name: 'Border' }, 'Border'],
    [createElement('ellipse', undefined, undefined, 'x'), 'Circle'],
    [createElement('qr', undefined, undefined, 'x'), 'QR code'],
  ])('display name %#', (el, name) => {
    expect(elementDisplayName(el)).toBe(name);
  });
});

describe('the designer’s sample bill', () => {
  const settings = sampleSettings(defaultPrintSettings());

  it('is the bill the placeholder samples describe', () => {
    const values = placeholderValues(SAMPLE_BILL, settings, new Date(2026, 9, 23));
    const fromBill = PLACEHOLDERS.filter((p) => !p.key.startsWith('shop') && p.key !== 'customerGstin');
    for (const p of fromBill) expect([p.key, SAMPLE_VALUES[p.key]]).toEqual([p.key, values[p.key]]);
  });

  it('adds up line by line and in total, and its GSTIN is of its state', () => {
    const lines = lineViews(SAMPLE_BILL);
    const subtotal = lines.reduce((sum, l) => sum + l.amount, 0);
    for (const l of lines) expect(l.amount).toBeCloseTo(l.metalValue + l.makingCharge + l.extraCharges, 9);
    expect(subtotal).toBeCloseTo(SAMPLE_BILL.subtotal, 9);
    const f = invoiceFigures(SAMPLE_BILL, 3);
    expect(f.cgst + f.sgst).toBeCloseTo(SAMPLE_BILL.gstTotal, 9);
    expect(f.cgst).toBeCloseTo(Math.round(subtotal * 1.5) / 100, 9);
    expect(f.invoiceTotal - f.oldGold).toBeCloseTo(SAMPLE_BILL.finalPayable, 9);
    expect(SAMPLE_BILL.balanceDue).toBeCloseTo(SAMPLE_BILL.finalPayable - (SAMPLE_BILL.amountPaid ?? 0), 9);
    expect(settings.shopGstin.slice(0, 2)).toBe(settings.shopStateCode);
    expect(stateCell(placeOfSupplyCode(SAMPLE_BILL, settings))).toBe('24-Gujarat');
  });
});
