import { describe, expect, it } from 'vitest';
import type { BillView } from '../invoice/types';
import { defaultPrintSettings } from '../shell/printSettings';
import { bytesToBase64 } from '../lib/base64';
import { asciiForm, centred, pair, receiptBytes, receiptText } from './receipt';

const bill = (over: Partial<BillView> = {}): BillView => ({
  billNumber: 'INV-₹9',
  date: '2026-03-07T18:00:00',
  isQuotation: false,
  customer: { name: 'Zoë Fernandes' },
  items: [
    { name: 'Gold Ring 22K Hallmarked', grossWeight: 5.5, stoneWeight: 0.25, metalRate: 7000, makingChargeType: 'per_gram', makingChargeValue: 500 },
    { name: 'Pendant', grossWeight: 1.2, metalRate: 7100.4 },
  ],
  subtotal: 47895.48,
  gstTotal: 1436.86,
  grandTotal: 49332.34,
  discount: 0,
  roundOff: -0.34,
  oldGoldValue: 0,
  finalPayable: 49332,
  igstMode: false,
  oldGoldExchanges: [],
  payments: [],
  ...over,
});

describe('receipt text pieces', () => {
  it.each([
    ['₹1,200', 'Rs1,200'],
    ['Zoë Café', 'Zoe Cafe'],
    ['ｆｕｌｌ width', 'full width'],
    ['नमस्ते Ravi', ' Ravi'],
    ['tab\there', 'tabhere'],
  ])('ASCII form of %s', (text, ascii) => {
    expect(asciiForm(text)).toBe(ascii);
  });

  it.each([
    ['ABC', '              ABC'],
    ['ABCD', '              ABCD'],
    ['X'.repeat(40), 'X'.repeat(32)],
    ['', ''],
  ])('centred %s', (text, line) => {
    expect(centred(text)).toBe(line);
  });

  it.each([
    ['Subtotal:', 'Rs 10.00', 'Subtotal:               Rs 10.00'],
    ['Customer name that is long', 'right side of it', 'Customer name thright side of it'],
    ['left', 'R'.repeat(40), 'R'.repeat(40)],
  ])('pair %s | %s', (left, right, line) => {
    expect(pair(left, right)).toBe(line);
  });
});

describe('receiptText', () => {
  const settings = { ...defaultPrintSettings(), shopName: 'Shrī Laxmī Jewellers', shopAddress: 'Main Bazaar, Surat', shopPhone: '', shopGstin: '24AAAAA0000A1Z5' };

  it('lays out a bill in 32 columns', () => {
    const text = receiptText(bill(), settings);
    expect(text.split('\n')).toEqual([
      '      Shri Laxmi Jewellers',
      '       Main Bazaar, Surat',
      '     GSTIN: 24AAAAA0000A1Z5',
      '--------------------------------',
      'Bill: INV-Rs9           7/3/2026',
      'Customer: Zoe Fernandes',
      '--------------------------------',
      'Item             Net(g)   Amount',
      '--------------------------------',
      'Gold Ring 22K H   5.250    39375',
      'Pendant           1.200     8520',
      '--------------------------------',
      'Subtotal:            Rs 47895.48',
      'GST:                  Rs 1436.86',
      'Total:               Rs 49332.34',
      'PAYABLE:             Rs 49332.00',
      '--------------------------------',
      '  Thank you for your purchase!',
      '      Please visit again!',
      '',
    ]);
    for (const line of text.split('\n')) expect(line.length).toBeLessThanOrEqual(32);
  });

  it('adds the discount and the old metal, and leaves out the customer and empty shop lines', () => {
    const text = receiptText(
      bill({ customer: null, billNumber: '', discount: 500, oldGoldValue: 12000, oldGoldExchanges: [{ weight: 2, metalRate: 6000 }] }),
      { ...defaultPrintSettings(), shopName: '', shopAddress: '', shopPhone: '+91 98', shopGstin: '' },
    );
    const lines = text.split('\n');
    expect(lines.slice(0, 2)).toEqual(['           Ph: +91 98', '--------------------------------']);
    expect(lines[2]!.startsWith('Bill: -')).toBe(true);
    expect(lines[3]).toBe('--------------------------------');
    expect(text).toContain('Discount:             -Rs 500.00\n');
    expect(text).toContain('Old Metal:          -Rs 12000.00\n');
    expect(text).not.toContain('Customer:');
  });
});

describe('receiptBytes', () => {
  it('wraps the text in initialise, four feeds and a partial cut', () => {
    const bytes = receiptBytes('Hi\n');
    expect([...bytes]).toEqual([0x1b, 0x40, 0x48, 0x69, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x1d, 0x56, 0x01]);
    expect(bytesToBase64(bytes)).toBe(Buffer.from(bytes).toString('base64'));
  });
});
