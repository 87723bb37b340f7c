import { describe, expect, it } from 'vitest';
import {
  billData,
  NO_ITEMS_TO_BILL,
  saveBlock,
  saveFailedMessage,
  saveTarget,
  SELECT_CUSTOMER_FIRST,
  urdNumbersOf,
  type SaveCheckInput,
} from './billSave';
import type { ExchangeEntry } from './computeLine';
import { advanceEntry } from './settlement';
import { billLine } from './testing/billLine';

describe('checks before the save', () => {
  // A cashier's ₹10,000 bill for a customer with ₹45,000 of dues, ₹3,000 paid, under a ₹50,000 limit.
  const base: SaveCheckInput = {
    lineCount: 1,
    customerId: 'cust_1',
    billType: 'GST Invoice',
    cashLimit: null,
    creditLimit: 50000,
    previousDues: 45000,
    billAmount: 10000,
    paid: 3000,
    userIsAdmin: false,
    granted: false,
  };

  it.each<[string, Partial<SaveCheckInput>, ReturnType<typeof saveBlock>]>([
    ['no lines, before anything else', { lineCount: 0, customerId: null }, { kind: 'message', text: NO_ITEMS_TO_BILL }],
    ['no customer', { customerId: '  ' }, { kind: 'message', text: SELECT_CUSTOMER_FIRST }],
    ['a purchase needs no customer', { customerId: null, billType: 'Purchase', creditLimit: 0 }, null],
    ['cash at the legal limit', { cashLimit: 'COMPLIANCE_BLOCK: …' }, { kind: 'cash-limit' }],
    ['a cashier over the credit limit', {}, { kind: 'authorise', debt: 52000 }],
    ['an admin over the credit limit', { userIsAdmin: true }, null],
    ['authorised in this dialog', { granted: true }, null],
    ['no limit set', { creditLimit: 0 }, null],
    ['paid in full', { paid: 10000 }, null],
  ])('%s', (_case, over, expected) => {
    expect(saveBlock({ ...base, ...over })).toEqual(expected);
  });

  it('reports a failed save with the back end\u2019s text', () => {
    expect(saveFailedMessage('Bill Insert Error: UNIQUE constraint failed: bills.bill_number')).toBe(
      'Failed to save bill: Bill Insert Error: UNIQUE constraint failed: bills.bill_number',
    );
    expect(saveFailedMessage(new Error('offline'))).toBe('Failed to save bill: offline');
  });
});

describe('which bill is written', () => {
  const newId = () => 'new-uuid';
  it.each<[string, Parameters<typeof saveTarget>[0], ReturnType<typeof saveTarget>]>([
    ['a new bill takes a new id and the number proposed now', null,
      { id: 'new-uuid', billNumber: '43', isUpdate: false, updatesFinal: false }],
    ['a draft keeps its id and takes the number proposed now', { id: 'd-1', billNumber: 'DRAFT-3F2A9C01' },
      { id: 'd-1', billNumber: '43', isUpdate: true, updatesFinal: false }],
    ['a final bill keeps id and number', { id: 'b-7', billNumber: '17' },
      { id: 'b-7', billNumber: '17', isUpdate: true, updatesFinal: true }],
  ])('%s', (_case, editing, expected) => {
    expect(saveTarget(editing, '43', newId)).toEqual(expected);
  });
});

describe('the bill data sent', () => {
  const line = billLine({ id: 'l1', name: 'Ring', grossWeight: 1, metalRate: 9708.74, itemId: 'itm_1' });
  const exchange: ExchangeEntry = { description: 'Old ring', weight: 1, metal: 'Gold', purity: '22K', metalRate: 7000, deductionPercent: 2 };
  const input = {
    id: 'b-1',
    isUpdate: false,
    billNumber: '43',
    billType: 'GST Invoice',
    customerId: 'cust_1',
    billDate: '31/4/2025',
    items: [line],
    figures: { subtotal: 9708.74, discountAmount: 0, cgst: 145.6311, sgst: 145.6311, igst: 0, total: 10000 },
    payments: [advanceEntry(3000, '2025-05-01T10:00:00'), { type: 'Cash' as const, amount: 9000, date: '2025-05-01T10:00:01' }],
    exchanges: [exchange],
    previousDues: 1500,
    notes: 'Gift',
    salesPersonId: 'usr_2',
    now: new Date(2025, 4, 1, 10, 0, 5),
  };

  it('carries the bill, its payments as text and how they settle', () => {
    expect(billData(input)).toEqual({
      id: 'b-1',
      isUpdate: false,
      billNumber: '43',
      billType: 'GST Invoice',
      customerId: 'cust_1',
      // 31 April rolls into 1 May; the time is the moment of saving.
      date: '2025-05-01T10:00:05',
      items: JSON.stringify([line]),
      subtotal: 9708.74,
      discountAmount: 0,
      cgst: 145.6311,
      sgst: 145.6311,
      igst: 0,
      total: 10000,
      payments: JSON.stringify(input.payments),
      oldGoldExchange: JSON.stringify([exchange]),
      balanceDue: 0,
      notes: 'Gift',
      salesPersonId: 'usr_2',
      now: '2025-05-01T10:00:05',
      // ₹12,000 on ₹10,000 + ₹1,500 of dues: the dues cleared, ₹500 to the advance.
      advanceUsed: 3000,
      advanceAdded: 500,
      duesPaid: 1500,
    });
  });

  it('sends empty text for no customer and leaves out a missing sales person', () => {
    const data = billData({ ...input, customerId: null, salesPersonId: '', payments: [], exchanges: [] });
    expect(data.customerId).toBe('');
    expect(data).not.toHaveProperty('salesPersonId');
    expect(data.oldGoldExchange).toBe('[]');
    expect(data.balanceDue).toBe(10000);
  });

  it.each<[unknown, string[]]>([
    [{ message: 'Bill securely saved', urdNumbers: ['URD-42', 'URD-43'] }, ['URD-42', 'URD-43']],
    [{ message: 'Bill securely saved' }, []],
    ['Bill securely saved', []],
  ])('reads the URD numbers of %j', (answer, numbers) => {
    expect(urdNumbersOf(answer)).toEqual(numbers);
  });
});
