import { describe, expect, it } from 'vitest';
import { amountProblem, cleanAmount, collectArgs, freshForm, nextField, outstandingAfter, refusedAmountKey } from './collection';

describe('the amount field', () => {
  it.each([
    ['1500', '1500'],
    ['1,500.50', '1500.50'],
    ['1.2.3', '1.23'],
    ['-200', '200'],
    ['1e5', '15'],
    ['₹ 300', '300'],
    ['.5', '.5'],
  ])('typing %j keeps %j', (typed, kept) => {
    expect(cleanAmount(typed)).toBe(kept);
  });

  it.each([
    ['e', true],
    ['E', true],
    ['+', true],
    ['-', true],
    ['5', false],
    ['.', false],
    ['Enter', false],
    ['Backspace', false],
  ])('the key %j is refused: %s', (key, refused) => {
    expect(refusedAmountKey(key)).toBe(refused);
  });
});

describe('the checks before recording', () => {
  it.each([
    ['', 1000, 'Enter a valid payment amount.'],
    ['0', 1000, 'Enter a valid payment amount.'],
    ['.', 1000, 'Enter a valid payment amount.'],
    ['1000', 1000, null], // the whole outstanding
    ['1000.01', 1000, 'Amount exceeds the outstanding balance.'],
    ['1001', 1000, 'Amount exceeds the outstanding balance.'], // one rupee more
    ['999.999', 1000, null], // rounds to the paisa: 1000.00
    ['0.1', 0.30000000000000004, null],
    ['1', 0, 'Amount exceeds the outstanding balance.'], // an advance-only customer owes nothing
  ])('%j against %d owed: %j', (typed, owed, problem) => {
    expect(amountProblem(typed, owed)).toBe(problem);
  });

  it.each([
    [20000, '15000', 5000],
    [20000, '', 20000],
    [100.1, '0.2', 99.9],
    [500, '600', -100],
  ])('owing %d, typing %j leaves %d', (owed, typed, left) => {
    expect(outstandingAfter(owed, typed)).toBe(left);
  });
});

describe('the command and the form', () => {
  it('sends the amount to the paisa, the chosen day and trimmed notes', () => {
    const form = { ...freshForm('2026-03-31'), mode: 'UPI' as const, amount: '1500.555', note: ' part ', accNote: ' khata ' };
    expect(collectArgs('tok', 'c1', form)).toEqual({ token: 'tok', customerId: 'c1', amount: 1500.56, date: '2026-03-31', mode: 'UPI', note: 'part', accountNote: 'khata' });
  });

  it('starts on today in cash with nothing typed', () => {
    expect(freshForm('2026-03-31')).toEqual({ date: '2026-03-31', mode: 'Cash', amount: '', note: '', accNote: '' });
  });

  it.each([
    ['date', 'mode'],
    ['mode', 'amount'],
    ['amount', 'note'],
    ['note', 'accNote'],
    ['accNote', 'record'],
    ['record', 'record'],
  ] as const)('Enter in %s moves to %s', (from, to) => {
    expect(nextField(from)).toBe(to);
  });
});
