import { describe, expect, it } from 'vitest';
import {
  billFigures,
  checkBill,
  checkPayment,
  checkVendor,
  draftValues,
  emptyLine,
  hasBalance,
  invoiceLabel,
  itemsSummary,
  lineAmount,
  readTyped,
  stepped,
  vendorLabel,
  type BillDraft,
  type LineDraft,
} from './purchaseBill';

const line = (description: string, quantity: string, weight: string, rate: string): LineDraft => ({ description, quantity, weight, rate });

const draft = (over: Partial<BillDraft> = {}): BillDraft => ({
  vendorId: 'ven_1',
  date: '05/03/2025',
  invoiceNumber: ' INV-1001 ',
  lines: [line('22K Gold Bangles', '1', '10', '6000'), line('Silver Coins', '3', '', '1500')],
  notes: '',
  paidNow: '',
  mode: 'bank_transfer',
  ...over,
});

describe('line amounts and the bill preview', () => {
  it.each([
    ['10 g at 6,000', { quantity: 1, weight: 10, rate: 6000 }, 60000],
    ['no weight: quantity 3 at 1,500', { quantity: 3, weight: 0, rate: 1500 }, 4500],
    ['the weight wins over the quantity', { quantity: 5, weight: 2.5, rate: 100 }, 250],
    ['a milligram weight', { quantity: 1, weight: 0.001, rate: 7000 }, 7],
    ['no rate', { quantity: 2, weight: 0, rate: 0 }, 0],
    // To the paisa, from the weight to the milligram and the rate to the paisa.
    ['a weight past the milligram', { quantity: 1, weight: 374.2584, rate: 10747 }, 4022150.73],
    ['a rate past the paisa', { quantity: 3, weight: 0, rate: 33.333 }, 99.99],
  ])('%s', (_name, values, amount) => {
    expect(lineAmount(values)).toBe(amount);
  });

  it('reads a typed line: an empty quantity is 1, unreadable text 0', () => {
    expect(draftValues(line('x', '', '', '1500'))).toEqual({ quantity: 1, weight: 0, rate: 1500 });
    expect(draftValues(line('x', '.', '1.2.3', 'abc'))).toEqual({ quantity: 0, weight: 0, rate: 0 });
  });

  it.each([
    // [amounts, paid now, subtotal, each of CGST and SGST, total, balance due]
    [[64350], 0, 64350, 965.25, 66280.5, 66280.5],
    // The two lines above together.
    [[60000, 4500], 0, 64500, 967.5, 66435, 66435],
    [[60000, 4350], 50000, 64350, 965.25, 66280.5, 16280.5],
    [[64350], 66280.5, 64350, 965.25, 66280.5, 0],
    // Shown never below 0 (the save refuses a payment above the total).
    [[64350], 70000, 64350, 965.25, 66280.5, 0],
    // Tax to the paisa: 1.5 % of 1,000.30 is 15.0045, of 1,000.50 is 15.0075.
    [[1000.3], 0, 1000.3, 15, 1030.3, 1030.3],
    [[1000.5], 0, 1000.5, 15.01, 1030.52, 1030.52],
    [[0.1, 0.2], 0, 0.3, 0, 0.3, 0.3],
    [[], 0, 0, 0, 0, 0],
  ])('lines %j, paid %d: subtotal %d, GST %d each, total %d, due %d', (amounts, paid, subtotal, gst, total, due) => {
    expect(billFigures(amounts, paid)).toEqual({ subtotal, cgst: gst, sgst: gst, total, balanceDue: due });
  });
});

describe('typed numbers', () => {
  it.each([
    ['', 7, 7],
    ['  ', 0, 0],
    ['12', 0, 12],
    ['12.', 0, 12],
    ['.5', 0, 0.5],
    ['10.125', 0, 10.125],
    ['.', 0, null],
    ['-3', 0, null],
    ['1e3', 0, null],
    ['1.2.3', 0, null],
    ['abc', 0, null],
  ])('%j (empty meaning %d) reads as %j', (text, empty, read) => {
    expect(readTyped(text, empty)).toBe(read);
  });
});

describe('checking a bill before it is sent', () => {
  it('sends the trimmed invoice number, the day as stored, the lines as numbers and the payment', () => {
    const r = checkBill(draft({ paidNow: '50000', mode: 'upi', notes: ' 30 days ' }));
    expect(r).toEqual({
      ok: true,
      value: {
        vendorId: 'ven_1',
        date: '2025-03-05',
        invoiceNumber: 'INV-1001',
        items: [
          { description: '22K Gold Bangles', quantity: 1, weight: 10, rate: 6000 },
          { description: 'Silver Coins', quantity: 3, weight: 0, rate: 1500 },
        ],
        notes: '30 days',
        initialPayment: { amount: 50000, mode: 'upi' },
      },
    });
  });

  it.each<[string, Partial<BillDraft>, string]>([
    ['no vendor', { vendorId: '' }, 'Please select a vendor'],
    ['a date that is not one', { date: '31/02/2025' }, 'Invoice Date must be a date as dd/mm/yyyy.'],
    ['a row without description', { lines: [line('Chain', '1', '5', '7000'), line('  ', '1', '', '100')] }, 'All items must have a description'],
    ['no rows at all', { lines: [] }, 'All items must have a description'],
    ['a blank invoice number', { invoiceNumber: '   ' }, "Enter the vendor's invoice number."],
    ['an unreadable weight on the second row', { lines: [line('Chain', '1', '5', '7000'), line('Ring', '1', '.', '100')] }, 'Row 2: Weight (g) must be a number of 0 or more.'],
    ['an unreadable quantity on the only row', { lines: [line('Chain', '-1', '', '7000')] }, 'Qty must be a number of 0 or more.'],
    ['an unreadable rate', { lines: [line('Chain', '1', '5', '7.0.0'), line('Ring', '1', '', '1')] }, 'Row 1: Rate must be a number of 0 or more.'],
    ['an unreadable payment', { paidNow: '.' }, 'Amount Paid Now (₹) must be a number of 0 or more.'],
    ['a weight beyond ten lakh grams', { lines: [line('Bar', '1', '1000000.001', '1')] }, 'Weight (g) must be at most 10,00,000.'],
    ['a rate beyond a crore', { lines: [line('Bar', '1', '', '1'), line('Bar', '1', '1', '10000000.5')] }, 'Row 2: Rate must be at most 1,00,00,000.'],
    ['a quantity beyond a lakh', { lines: [line('Bead', '100001', '', '1')] }, 'Qty must be at most 1,00,000.'],
    ['a payment beyond ten crore', { paidNow: '100000000.01' }, 'Amount Paid Now (₹) must be at most 10,00,00,000.'],
    // 60,000 + 4,500 = 64,500, with GST 66,435.
    ['a payment a paisa above the total', { paidNow: '66435.01' }, "The payment is more than the bill's total."],
    ['an unknown payment mode', { mode: 'barter' as never }, 'Choose a payment mode.'],
  ])('refuses %s', (_name, over, error) => {
    expect(checkBill(draft(over))).toEqual({ ok: false, error });
  });

  it('takes a payment of exactly the total, and an empty one as nothing paid', () => {
    expect(checkBill(draft({ paidNow: '66435' }))).toMatchObject({ ok: true, value: { initialPayment: { amount: 66435 } } });
    expect(checkBill(draft({ paidNow: '' }))).toMatchObject({ ok: true, value: { initialPayment: { amount: 0 } } });
  });

  it('checks in the order the dialog is filled: the vendor before the rows', () => {
    expect(checkBill(draft({ vendorId: '', lines: [emptyLine()], invoiceNumber: '' }))).toEqual({ ok: false, error: 'Please select a vendor' });
    expect(checkBill(draft({ lines: [emptyLine()], invoiceNumber: '' }))).toEqual({ ok: false, error: 'All items must have a description' });
  });
});

describe('a payment to a vendor', () => {
  it.each<[string, string, number, ReturnType<typeof checkPayment>]>([
    ['part of the balance', '10000', 16280.5, { ok: true, value: 10000 }],
    ['exactly the balance', '16280.50', 16280.5, { ok: true, value: 16280.5 }],
    // A stored balance with the noise of its sums is the balance to the paisa.
    ['a balance carrying float noise, paid to the paisa', '0.3', 0.30000000000000004, { ok: true, value: 0.3 }],
    ['an amount typed past the paisa', '100.004', 500, { ok: true, value: 100 }],
    ['a paisa above the balance', '16280.51', 16280.5, { ok: false, error: 'Please enter a valid amount (Max: ₹16,280.50)' }],
    ['nothing', '', 16280.5, { ok: false, error: 'Please enter a valid amount (Max: ₹16,280.50)' }],
    ['zero', '0.00', 500, { ok: false, error: 'Please enter a valid amount (Max: ₹500.00)' }],
    ['less than a paisa', '0.004', 500, { ok: false, error: 'Please enter a valid amount (Max: ₹500.00)' }],
    ['unreadable', '.', 500, { ok: false, error: 'Please enter a valid amount (Max: ₹500.00)' }],
    ['a lakh balance in Indian grouping', '200000', 150000, { ok: false, error: 'Please enter a valid amount (Max: ₹1,50,000.00)' }],
  ])('%s', (_name, typed, balance, answer) => {
    expect(checkPayment(typed, balance)).toEqual(answer);
  });

  it.each([
    [0, false],
    [0.004, false],
    [0.005, true],
    [-120, false],
    ['16280.5', true],
    [null, false],
  ])('a balance of %j still has something to pay: %s', (balance, owed) => {
    expect(hasBalance(balance)).toBe(owed);
  });
});

describe('a new vendor', () => {
  it('title-cases the name, trims the rest and upper-cases the GSTIN', () => {
    expect(checkVendor({ name: ' sona  traders ', phone: ' 9800000001 ', gstin: ' 27aaapl1234c1z5', address: '', bankDetails: ' HDFC ' })).toEqual({
      ok: true,
      value: { name: 'Sona  Traders', phone: '9800000001', gstin: '27AAAPL1234C1Z5', address: '', bankDetails: 'HDFC' },
    });
  });

  it.each([
    [{ name: ' ', phone: '98' }, 'Vendor Name is required.'],
    [{ name: 'Sona', phone: '  ' }, 'Phone is required.'],
  ])('refuses %j', (v, error) => {
    expect(checkVendor({ gstin: '', address: '', bankDetails: '', ...v })).toEqual({ ok: false, error });
  });
});

describe('how a stored bill reads in the list', () => {
  it.each([
    ['[{"description":"22K Gold Bangles"},{"description":"Silver Coins"}]', '2 item(s): 22K Gold Bangles', '22K Gold Bangles, Silver Coins'],
    ['[{"description":""},{"description":"Chain"}]', '2 item(s): ...', 'Chain'],
    ['[]', '0 item(s): ...', ''],
    ['not json', '0 item(s): ...', ''],
    [null, '0 item(s): ...', ''],
  ])('lines %j: %j, tooltip %j', (items, text, tooltip) => {
    expect(itemsSummary(items)).toEqual({ text, tooltip });
  });

  it.each([
    [{ vendor_bill_number: 'INV/25/7', bill_number: 'PUR-pb_1' }, '#INV/25/7'],
    [{ vendor_bill_number: '  ', bill_number: 'PUR-pb_1' }, '#PUR-pb_1'],
    [{ vendor_bill_number: null, bill_number: 'PUR-pb_2' }, '#PUR-pb_2'],
  ])('invoice %j shows as %j', (bill, label) => {
    expect(invoiceLabel(bill)).toBe(label);
  });

  it.each([
    [{ name: 'Sona Traders', gstin: '27AAAPL1234C1Z5' }, 'Sona Traders (27AAAPL1234C1Z5)'],
    [{ name: 'Ratan Bullion', gstin: '' }, 'Ratan Bullion (No GST)'],
    [{ name: 'Ratan Bullion', gstin: null }, 'Ratan Bullion (No GST)'],
  ])('vendor %j is offered as %j', (v, label) => {
    expect(vendorLabel(v)).toBe(label);
  });
});

describe('stepping a number field with the arrow keys', () => {
  it.each([
    ['ArrowUp', '10', 0.001, 3, '10.001'],
    ['ArrowDown', '10', 0.001, 3, '9.999'],
    ['ArrowUp', '', 0.001, 3, '0.001'],
    ['ArrowDown', '0', 0.001, 3, '0.000'],
    ['ArrowUp', '0.29', 0.01, 2, '0.30'],
    ['Enter', '5', 0.01, 2, null],
  ])('%s on %j by %d gives %j', (key, value, step, decimals, next) => {
    expect(stepped(key, value, step, decimals)).toBe(next);
  });
});
