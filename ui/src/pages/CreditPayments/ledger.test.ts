import { describe, expect, it } from 'vitest';
import { billsByCustomer, ledgerLines, owedOn, paymentList, transactionsOf, type UnpaidBill } from './ledger';

const bill = (over: Partial<UnpaidBill> = {}): UnpaidBill => ({
  id: 'b1',
  customer_id: 'c1',
  bill_number: '101',
  date: '2026-03-01T10:00:00',
  total: 5000,
  balance_due: 3000,
  notes: '',
  payments: '[]',
  ...over,
});

describe('paymentList', () => {
  it.each([
    ['[{"amount":1}]', 1],
    ['', 0],
    [null, 0],
    ['not json', 0],
    ['{"amount":5}', 0], // not a list
    ['"text"', 0],
  ])('%j holds %i entries', (stored, n) => {
    expect(paymentList(stored)).toHaveLength(n);
  });
});

describe('transactionsOf', () => {
  it('gives bills as Dr and payments above 0 as Cr, newest first', () => {
    const bills = [
      bill({
        bill_number: '101',
        date: '2026-03-01T10:00:00',
        total: 5000,
        payments: JSON.stringify([
          { type: 'Cash', amount: 2000, date: '2026-03-01T10:00:00' },
          { type: 'UPI', amount: 0, date: '2026-03-05T10:00:00' }, // nothing paid
          { type: 'UPI', amount: 'abc', date: '2026-03-06T10:00:00' }, // not a number
          { type: 'Cash', amount: '500', date: '2026-03-10T09:00:00' }, // digits as text count
          { type: 'Bank', amount: 300 }, // no date: the bill's
        ]),
      }),
      bill({ id: 'b2', bill_number: '102', date: '2026-03-08T12:00:00', total: 8000, payments: 'broken' }),
    ];
    expect(transactionsOf(bills)).toEqual([
      { type: 'Cr', date: '2026-03-10T09:00:00', amount: 500 },
      { type: 'Dr', date: '2026-03-08T12:00:00', amount: 8000 },
      // same moment as the bill: the later entry first
      { type: 'Cr', date: '2026-03-01T10:00:00', amount: 300 },
      { type: 'Cr', date: '2026-03-01T10:00:00', amount: 2000 },
      { type: 'Dr', date: '2026-03-01T10:00:00', amount: 5000 },
    ]);
  });
});

describe('ledgerLines', () => {
  const bills = [
    bill({
      bill_number: '101',
      date: '2026-03-01T10:00:00',
      total: 5000,
      notes: 'ring',
      payments: JSON.stringify([
        { type: 'Cash', amount: 2000, date: '2026-03-01T10:00:00' },
        { amount: 1000, date: '2026-03-20T11:00:00', kind: 'collection', note: 'part', accNote: 'khata 4' },
      ]),
    }),
    bill({ id: 'b2', bill_number: '102', date: '2026-03-20T09:00:00', total: 8000, payments: '[{"type":"UPI","amount":500,"date":"2026-03-20T09:00:00"}]' }),
  ];

  it('lists bills and receipts newest day first, receipts before bills on a day, later before earlier', () => {
    const lines = ledgerLines(bills, 'Asha');
    expect(lines.map((l) => [l.srNo, l.billNumber, l.billType, l.ju, l.date])).toEqual([
      [5, '101-P2', 'Receipt', 'Cr', '2026-03-20T11:00:00'],
      [4, '102-P1', 'Receipt', 'Cr', '2026-03-20T09:00:00'],
      [3, '102', 'Bill', 'Dr', '2026-03-20T09:00:00'],
      [2, '101-P1', 'Receipt', 'Cr', '2026-03-01T10:00:00'],
      [1, '101', 'Bill', 'Dr', '2026-03-01T10:00:00'],
    ]);
  });

  it('fills a bill line and a receipt line as the account shows them', () => {
    const lines = ledgerLines(bills, 'Asha');
    expect(lines.find((l) => l.billNumber === '101')).toEqual({
      srNo: 1, billNumber: '101', billType: 'Bill', accName: 'Asha', accGroup: 'Customer', amount: 5000, note: 'ring', note1: '', ju: 'Dr', date: '2026-03-01T10:00:00',
    });
    // no mode on the entry: "Cash"
    expect(lines.find((l) => l.billNumber === '101-P2')).toEqual({
      srNo: 5, billNumber: '101-P2', billType: 'Receipt', accName: 'Cash', accGroup: 'Bank/Cash', amount: 1000, note: 'part', note1: 'khata 4', ju: 'Cr', date: '2026-03-20T11:00:00',
    });
  });

  it('is empty for no bills', () => {
    expect(ledgerLines([], 'Asha')).toEqual([]);
  });
});

describe('by customer and what they owe', () => {
  it('groups the bills read in their order and adds up their balances', () => {
    const rows = [bill({ id: 'x', customer_id: 'c2', balance_due: 100 }), bill({ id: 'y', customer_id: 'c1', balance_due: 250.5 }), bill({ id: 'z', customer_id: 'c2', balance_due: '49.5' })];
    const map = billsByCustomer(rows);
    expect(map.get('c2')!.map((b) => b.id)).toEqual(['x', 'z']);
    expect(owedOn(map.get('c2')!)).toBe(149.5);
    expect(owedOn(rows)).toBe(400);
  });
});
