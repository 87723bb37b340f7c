import { describe, expect, it } from 'vitest';
import { payments } from './fixtures';
import { isCollection, modeLabel, paidOnBill, readReceipts, type BillMoneyRow } from './receipts';

const brief = (bill: BillMoneyRow) =>
  readReceipts(bill).map((r) => `${r.mode} ${r.amount}: in ${r.moneyIn}, paid ${r.paid}${r.collection ? ' (collection)' : ''}`);

describe('payment modes', () => {
  it.each([
    ['Cash', 'Cash'],
    ['cash', 'Cash'],
    [' CASH ', 'Cash'],
    ['bank_transfer', 'Bank Transfer'],
    ['bank', 'Bank'],
    ['upi', 'UPI'],
    ['NEFT/RTGS', 'NEFT/RTGS'],
    ['', 'Cash'],
    [null, 'Cash'],
    ['Gold coin', 'Gold coin'],
  ])('%j is %j', (stored, label) => {
    expect(modeLabel(stored)).toBe(label);
  });
});

describe('a collection', () => {
  const bill = { date: '2026-03-01T10:00:00', created_at: '2026-03-01T10:00:00' };
  it.each([
    ['recorded as one', { kind: 'collection', date: '2026-03-01T12:00:00' }, bill, true],
    ['paid with a later bill', { paidWithBillId: 'b9', date: '2026-03-01T12:00:00' }, bill, true],
    ['dated after the bill day', { date: '2026-03-03T11:00:00' }, bill, true],
    ['dated on the bill day', { date: '2026-03-01T18:00:00' }, bill, false],
    ['without a date', {}, bill, false],
    // Typed as 1 March on 3 March: the desk stamped its payment with the day it was made.
    ['on a bill dated back, the day it was made', { date: '2026-03-03T10:00:00' }, { date: '2026-03-01T10:00:00', created_at: '2026-03-03T10:00:05' }, false],
    ['on a bill dated back, a later day', { date: '2026-03-04T10:00:00' }, { date: '2026-03-01T10:00:00', created_at: '2026-03-03T10:00:05' }, true],
  ])('%s: %s', (_name, entry, b, expected) => {
    expect(isCollection(entry, b)).toBe(expected);
  });
});

describe('money counted once', () => {
  it('reads a bill that paid older dues less what it forwarded (₹10,000 bill, ₹15,000 cash, ₹5,000 to older bills)', () => {
    const paying = { date: '2026-02-10T11:00:00', payments: payments({ type: 'Cash', amount: 15000, date: '2026-02-10T11:00:00' }), dues_paid: 5000 };
    expect(brief(paying)).toEqual(['Cash 15000: in 10000, paid 10000']);
    // What the save wrote on the oldest bill: its own UPI payment and the collection.
    const older = {
      date: '2026-01-03T10:00:00',
      payments: payments(
        { type: 'UPI', amount: 2000 },
        { type: 'Cash', amount: 3000, date: '2026-02-10T11:00:00', kind: 'collection', note: 'Paid with bill 701', accNote: '', paidWithBillId: 'b1' },
      ),
    };
    expect(brief(older)).toEqual(['UPI 2000: in 2000, paid 2000', 'Cash 3000: in 3000, paid 3000 (collection)']);
  });

  it.each([
    {
      name: 'mixed modes forward from the other modes first, the cash stays',
      bill: { payments: payments({ type: 'Cash', amount: 5000 }, { type: 'UPI', amount: 8000 }), dues_paid: 3000 },
      expected: ['Cash 5000: in 5000, paid 5000', 'UPI 8000: in 5000, paid 5000'],
    },
    {
      name: 'of one mode the later entries give first',
      bill: { payments: payments({ type: 'UPI', amount: 1000 }, { type: 'UPI', amount: 2500 }), dues_paid: 3000 },
      expected: ['UPI 1000: in 500, paid 500', 'UPI 2500: in 0, paid 0'],
    },
    {
      name: "the advance used pays the bill but brings no money",
      bill: {
        payments: payments({ type: 'Cash', amount: 3000, isAdvanceCredit: true, details: { note: 'Advance Credit Applied' } }, { type: 'Cash', amount: 7000 }),
      },
      expected: ['Cash 3000: in 0, paid 3000', 'Cash 7000: in 7000, paid 7000'],
    },
    {
      name: 'money beyond everything owed came in but is kept as advance',
      bill: { payments: payments({ type: 'Cash', amount: 12000 }), advance_added: 2000 },
      expected: ['Cash 12000: in 12000, paid 10000'],
    },
    {
      name: "a later collection on the paying bill is not touched by its forward",
      bill: {
        date: '2026-03-01',
        payments: payments({ type: 'Cash', amount: 6000, date: '2026-03-01T10:00:00' }, { type: 'UPI', amount: 900, date: '2026-03-09T10:00:00', kind: 'collection' }),
        dues_paid: 1000,
      },
      expected: ['Cash 6000: in 5000, paid 5000', 'UPI 900: in 900, paid 900 (collection)'],
    },
    {
      name: 'entries of 0, below 0 or unreadable are no payments',
      bill: { payments: payments({ type: 'Cash', amount: 0 }, { type: 'Cash', amount: -50 }, { type: 'UPI', amount: 'x' }, { type: 'Card', amount: '250' }) },
      expected: ['Card 250: in 250, paid 250'],
    },
  ])('$name', ({ bill, expected }) => {
    expect(brief(bill)).toEqual(expected);
  });

  it('never reads more forwarded than the bill took in', () => {
    // Dues partly paid from the advance: only the cash can be taken off.
    const bill = { payments: payments({ type: 'Cash', amount: 4000, isAdvanceCredit: true }, { type: 'Cash', amount: 1000 }), dues_paid: 3000 };
    expect(brief(bill)).toEqual(['Cash 4000: in 0, paid 4000', 'Cash 1000: in 0, paid 0']);
    expect(paidOnBill(readReceipts(bill))).toBe(4000);
  });

  it('dates an entry without a date at the bill', () => {
    const [r] = readReceipts({ date: '2026-03-01 10:00:00', payments: payments({ type: 'Cash', amount: 10 }) });
    expect(r!.at).toBe('2026-03-01T10:00:00');
  });
});
