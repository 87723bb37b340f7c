import { describe, expect, it } from 'vitest';
import type { PaymentEntry, PaymentForm } from './payments';
import {
  advanceEntry,
  advanceToApply,
  amounts,
  authorisationText,
  CASH_LIMIT_MESSAGE,
  cashLimitMessage,
  cashReceived,
  changeNote,
  creditLimitExceeded,
  creditWarning,
  isAdminUser,
  settlement,
  status,
} from './settlement';

const AT = '2025-03-14T11:20:05';
const pay = (type: PaymentEntry['type'], amount: number): PaymentEntry => ({ type, amount, date: AT });
const advance = (amount: number) => advanceEntry(amount, AT);

describe('amounts and status lines', () => {
  it.each<[string, number, number, PaymentEntry[], string, { totalDue: number; paid: number; remaining: number }]>([
    ['nothing paid yet', 10000, 0, [], '', { totalDue: 10000, paid: 0, remaining: 10000 }],
    ['dues added to the total due', 10000, 2500.5, [pay('Cash', 4000)], '', { totalDue: 12500.5, paid: 4000, remaining: 8500.5 }],
    ['dues below 0 add nothing', 10000, -300, [], '', { totalDue: 10000, paid: 0, remaining: 10000 }],
    ['the typed amount counts as paid', 10000, 0, [pay('UPI', 3000)], '7000', { totalDue: 10000, paid: 10000, remaining: 0 }],
    ['overpaid', 10000, 0, [pay('Cash', 12000)], '', { totalDue: 10000, paid: 12000, remaining: -2000 }],
    ['paise add up exactly', 0.3, 0, [pay('Cash', 0.1), pay('UPI', 0.2)], '', { totalDue: 0.3, paid: 0.3, remaining: 0 }],
  ])('%s', (_case, bill, dues, entries, typed, expected) => {
    expect(amounts(bill, dues, entries, typed)).toEqual({ billAmount: bill, previousDues: dues, ...expected });
  });

  it.each([
    [2500, { kind: 'remaining', amount: 2500 }],
    [0, { kind: 'settled' }],
    [-2000, { kind: 'change', excess: 2000 }],
  ])('remaining %d reads as %j', (remaining, expected) => {
    expect(status(remaining)).toEqual(expected);
  });

  it('tells the cashier what to do with the change', () => {
    expect(changeNote(2000)).toBe(
      'The bill will be saved as fully paid, with nothing left to pay. Hand ₹2,000.00 back to the customer as cash change, or keep it as credit on their account.',
    );
  });
});

describe('advance credit', () => {
  it.each<[string, number, PaymentEntry[], number, number]>([
    ['an advance smaller than the bill is applied whole', 3000, [], 10000, 3000],
    ['pressing again adds nothing', 3000, [advance(3000)], 7000, 0],
    ['an advance larger than the bill covers what remains', 15000, [], 10000, 10000],
    ['the rest of a part-applied advance', 5000, [advance(2000)], 6000, 3000],
    ['nothing left to pay', 5000, [pay('Cash', 10000)], 0, 0],
    ['more paid than due', 5000, [], -100, 0],
  ])('%s', (_case, balance, entries, remaining, applied) => {
    expect(advanceToApply(balance, entries, remaining)).toBe(applied);
  });

  it('is applied as a cash entry marked as the advance', () => {
    expect(advance(3000)).toEqual({
      type: 'Cash',
      amount: 3000,
      date: AT,
      details: { note: 'Advance Credit Applied' },
      isAdvanceCredit: true,
    });
  });
});

describe('settlement sent with the bill', () => {
  it.each<[string, number, number, PaymentEntry[], ReturnType<typeof settlement>]>([
    ['₹12,000 cash on ₹10,000: ₹2,000 to the advance', 10000, 0, [pay('Cash', 12000)],
      { paid: 12000, balanceDue: 0, advanceUsed: 0, advanceAdded: 2000, duesPaid: 0 }],
    ['advance ₹3,000 and ₹7,000 cash: the advance used up', 10000, 0, [advance(3000), pay('Cash', 7000)],
      { paid: 10000, balanceDue: 0, advanceUsed: 3000, advanceAdded: 0, duesPaid: 0 }],
    ['₹10,000 of a ₹15,000 advance', 10000, 0, [advance(10000)],
      { paid: 10000, balanceDue: 0, advanceUsed: 10000, advanceAdded: 0, duesPaid: 0 }],
    ['part paid: the rest is this bill\u2019s balance', 10000, 0, [pay('Cash', 3000)],
      { paid: 3000, balanceDue: 7000, advanceUsed: 0, advanceAdded: 0, duesPaid: 0 }],
    ['₹15,000 on ₹10,000 with ₹7,000 of older dues: ₹5,000 to the dues', 10000, 7000, [pay('UPI', 15000)],
      { paid: 15000, balanceDue: 0, advanceUsed: 0, advanceAdded: 0, duesPaid: 5000 }],
    ['more than bill and dues: the dues cleared, the rest to the advance', 10000, 7000, [pay('Cash', 20000)],
      { paid: 20000, balanceDue: 0, advanceUsed: 0, advanceAdded: 3000, duesPaid: 7000 }],
  ])('%s', (_case, bill, dues, entries, expected) => {
    expect(settlement(bill, dues, entries)).toEqual(expected);
  });
});

describe('credit limit', () => {
  it.each<[string, number, number, number, number, number | null]>([
    ['limit 50,000, dues 45,000, ₹10,000 paid 3,000: debt 52,000', 50000, 45000, 10000, 3000, 52000],
    ['the same with a limit of 0: no limit', 0, 45000, 10000, 3000, null],
    ['debt exactly at the limit is allowed', 50000, 45000, 10000, 5000, null],
    ['paid in full adds no debt, whatever the dues', 50000, 80000, 10000, 10000, null],
    ['paid beyond the bill lowers the dues instead', 50000, 80000, 10000, 30000, null],
    ['a new customer over the limit on one bill', 50000, 0, 60000, 0, 60000],
  ])('%s', (_case, limit, dues, bill, paid, debt) => {
    expect(creditLimitExceeded(limit, dues, bill, paid)).toBe(debt);
  });

  it('words the warning and the authorisation with the same debt', () => {
    expect(creditWarning(52000, 50000)).toBe('Total customer debt (₹52,000.00) will exceed maximum allowed limit of ₹50,000.00.');
    expect(authorisationText(52000, 50000)).toBe(
      'Total debt (₹52,000.00) exceeds max credit limit of ₹50,000.00. Please ask an Admin to enter credentials.',
    );
  });

  it.each<[Parameters<typeof isAdminUser>[0], boolean]>([
    [{ role: 'Super Admin', permissions: {} }, true],
    [{ role: 'Sub Admin', permissions: { billing: { view: true, approve_credit: true } } }, true],
    // The role's name no longer counts: only the permission does.
    [{ role: 'Sub Admin', permissions: { billing: { view: true, create: true } } }, false],
    [{ role: 'Sub Admin', permissions: { billing: { approve_credit: 'true' as unknown as boolean } } }, false],
    [{ role: 'Sub Admin', permissions: null }, false],
    [null, false],
  ])('%j passes the limit alone: %s', (user, admin) => {
    expect(isAdminUser(user)).toBe(admin);
  });
});

describe('cash limit of one bill', () => {
  const cashForm = (amount: string): Pick<PaymentForm, 'mode' | 'amount'> => ({ mode: 'Cash', amount });

  it.each<[string, PaymentEntry[], Pick<PaymentForm, 'mode' | 'amount'>, number, boolean]>([
    ['exactly ₹2,00,000 in cash', [pay('Cash', 200000)], cashForm(''), 200000, true],
    ['₹1,99,999.99 in cash', [pay('Cash', 199999.99)], cashForm(''), 199999.99, false],
    ['cash entries and typed cash together', [pay('Cash', 150000)], cashForm('50000'), 200000, true],
    ['a typed amount in another mode is not cash', [pay('Cash', 150000)], { mode: 'UPI', amount: '90000' }, 150000, false],
    ['the advance applied is not cash received', [advance(150000), pay('Cash', 60000)], cashForm(''), 60000, false],
    ['card, UPI and cheque do not count', [pay('Card', 300000), pay('UPI', 100000), pay('Cheque', 100000)], cashForm('1'), 1, false],
  ])('%s', (_case, entries, form, cash, refused) => {
    expect(cashReceived(entries, form)).toBe(cash);
    expect(cashLimitMessage(cash)).toBe(refused ? CASH_LIMIT_MESSAGE : null);
  });
});
