import { describe, expect, it } from 'vitest';
import {
  CANNOT_EDIT,
  CANNOT_PRINT,
  dayBookActions,
  dayBookDate,
  dayBookKind,
  storedBillForDesk,
  storedBillView,
  typedBillDate,
} from './storedBill';

const line = {
  id: 'l1',
  name: 'Ring',
  category: 'Gold',
  purity: '22K',
  pcs: 1,
  grossWeight: '10.5',
  stoneWeight: 0.5,
  metalRate: 7000,
  makingChargeType: 'per_gram',
  makingChargeValue: 500,
  totalValue: 75000,
  huid: 'AB12CD',
  itemId: 'itm_1',
};

// ₹75,000 of goods, ₹1,000 discount, 3 % GST, ₹7,000 of old gold taken back: 69,220 payable.
const row = {
  id: 'b1',
  bill_number: '101',
  bill_type: 'GST Invoice',
  status: 'final',
  date: '2026-01-05T15:07:00',
  items: JSON.stringify([line]),
  subtotal: 75000,
  discount_amount: 1000,
  cgst: 1110,
  sgst: 1110,
  igst: 0,
  total: 69220,
  payments: JSON.stringify([{ type: 'Cash', amount: 50000 }, { type: 'UPI', amount: 9220 }]),
  old_gold_exchange: JSON.stringify({ weight: 1, metalRate: 7000, deductionPercent: 0, metal: 'Gold' }),
  balance_due: 10000,
  notes: 'Gift',
};

describe('the invoice of a stored bill', () => {
  it('takes its amounts from the stored row and its lists from their JSON', () => {
    const v = storedBillView(row, { name: 'Asha' });
    expect(v).toMatchObject({
      id: 'b1',
      billNumber: '101',
      isQuotation: false,
      subtotal: 75000,
      discount: 1000,
      gstTotal: 2220,
      oldGoldValue: 7000,
      finalPayable: 69220,
      igstMode: false,
      amountPaid: 59220,
      balanceDue: 10000,
      notes: 'Gift',
      customer: { name: 'Asha' },
    });
    expect(v.items).toHaveLength(1);
    expect(v.oldGoldExchanges).toHaveLength(1);
  });

  it.each([
    ['an estimate by its type', { bill_type: 'Estimate' }, { isQuotation: true }],
    ['an older quotation', { bill_type: 'quotation' }, { isQuotation: true }],
    ['IGST above 0', { igst: 2220, cgst: 0, sgst: 0 }, { igstMode: true }],
    ['no balance stored', { balance_due: null }, { balanceDue: 0 }],
    ['payments never made', { payments: null }, { amountPaid: 0 }],
  ])('reads %s', (_name, change, expected) => {
    expect(storedBillView({ ...row, ...change }, null)).toMatchObject(expected);
  });

  it.each([
    ['lines that are not JSON', { items: '[{' }],
    ['lines that are not a list', { items: '{"a":1}' }],
    ['payments that are not JSON', { payments: 'cash' }],
  ])('refuses %s', (_name, change) => {
    expect(() => storedBillView({ ...row, ...change }, null)).toThrow(CANNOT_PRINT);
  });
});

describe('a stored bill loaded on the desk', () => {
  it('brings its lines as numbers, its customer, discount, payments, exchange and the edited-bill record', () => {
    const d = storedBillForDesk({ ...row, customer_id: 'c1' });
    expect(d.items[0]).toMatchObject({ id: 'l1', grossWeight: 10.5, stoneWeight: 0.5, huid: 'AB12CD', itemId: 'itm_1', discountType: 'flat' });
    expect(d.customerId).toBe('c1');
    expect(d.discount).toBe(1000);
    expect(d.payments).toHaveLength(2);
    expect(d.exchanges).toEqual([{ description: '', weight: 1, metal: 'Gold', purity: '', metalRate: 7000, deductionPercent: 0 }]);
    expect(d.editing).toEqual({ id: 'b1', billNumber: '101', billType: 'GST Invoice', date: '05/01/2026', notes: 'Gift' });
  });

  it('gives a line without an id a new one and reads unknown making types as per gram', () => {
    const d = storedBillForDesk({ ...row, items: JSON.stringify([{ name: 'Chain', makingChargeType: 'weird' }]) }, () => 'new-id');
    expect(d.items[0]).toMatchObject({ id: 'new-id', makingChargeType: 'per_gram', pcs: 1, category: 'Gold' });
  });

  it('takes an old percentage discount as the rupees it came to', () => {
    // 2 % of 50,000 = 1,000; read as rupees the total would be 2 short of 50,500.
    const d = storedBillForDesk({ ...row, subtotal: 50000, discount_amount: 2, cgst: 735, sgst: 735, total: 50470, old_gold_exchange: null });
    expect(d.discount).toBe(1000);
  });

  it('refuses a bill whose lines cannot be read', () => {
    expect(() => storedBillForDesk({ ...row, items: 'nope' })).toThrow(CANNOT_EDIT);
  });
});

describe('day book texts', () => {
  it.each([
    ['2026-01-05T15:07:00', '05 Jan 2026, 03:07 PM'],
    ['2026-01-05 09:30:00', '05 Jan 2026, 09:30 AM'],
    ['2026-01-05', '05 Jan 2026, 12:00 AM'],
    ['5/1/2026', '05 Jan 2026, 12:00 AM'],
    ['yesterday', 'yesterday'],
    ['', ''],
  ])('shows %s as %s', (stored, shown) => {
    expect(dayBookDate(stored)).toBe(shown);
  });

  it.each([
    ['2026-01-05T15:07:00', '05/01/2026'],
    ['5/1/2026', '05/01/2026'],
    ['garbage', ''],
  ])('types the stored day %s as %s on the desk', (stored, typed) => {
    expect(typedBillDate(stored)).toBe(typed);
  });

  it.each([
    [{ bill_type: 'GST Invoice', status: 'draft' }, 'Draft', [], { returnBill: false, edit: true, remove: true }],
    [{ bill_type: 'Estimate', status: 'final' }, 'Estimate', [], { returnBill: true, edit: true, remove: true }],
    [{ bill_type: 'quotation', status: null }, 'Estimate', [], { returnBill: true, edit: true, remove: true }],
    [{ bill_type: 'GST Invoice', status: 'cancelled' }, 'Tax Invoice', ['CANCELLED'], { returnBill: false, edit: false, remove: true }],
    [{ bill_type: 'returned', status: 'final' }, 'Tax Invoice', ['RETURNED'], { returnBill: false, edit: true, remove: true }],
    [{ bill_type: 'GST Invoice', status: 'final' }, 'Tax Invoice', [], { returnBill: true, edit: true, remove: true }],
  ])('%o shows %s %o and offers %o', (bill, badge, marks, actions) => {
    expect(dayBookKind(bill)).toEqual({ badge, marks });
    expect(dayBookActions(bill)).toEqual({ print: true, ...actions });
  });
});
