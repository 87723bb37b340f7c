import { describe, expect, it } from 'vitest';
import { payments } from '../reports/builders/fixtures';
import { overCeiling, readGirviConfig } from './config';
import { loanPosition, splitPayment } from './position';

// Pledged on 1 January 2026; moments as local times.
const day = (n: number, hour = 12) => new Date(2026, 0, 1 + n, hour, 0, 0);
const at = (n: number) => {
  const d = day(n, 10);
  const pad = (x: number) => String(x).padStart(2, '0');
  return `${d.getFullYear()}-${pad(d.getMonth() + 1)}-${pad(d.getDate())}T10:00:00`;
};
const entry = (n: number | string, interest: number, principal: number) => ({
  date: typeof n === 'number' ? at(n) : n,
  amount: interest + principal,
  type: principal && interest ? 'both' : principal ? 'principal' : 'interest',
  interest_covered: interest,
  principal_covered: principal,
});

describe('girvi loan position', () => {
  it.each([
    { name: 'simple, 45 days, nothing paid', type: 'simple', list: [], seen: 45, principal: 10000, interest: 300 },
    { name: 'compound, 45 days: 10,000 × (1.02^1.5 − 1)', type: 'compound', list: [], seen: 45, principal: 10000, interest: 301.5 },
    { name: '₹200 of interest paid on day 30, seen on day 60', type: 'simple', list: [entry(30, 200, 0)], seen: 60, principal: 10000, interest: 200 },
    { name: '"both" with ₹5,000 when ₹300 has accrued', type: 'simple', list: [entry(45, 300, 4700)], seen: 45, principal: 5300, interest: 0 },
    { name: 'then interest runs on the 5,300 left', type: 'simple', list: [entry(45, 300, 4700)], seen: 75, principal: 5300, interest: 106 },
    { name: 'the whole principal repaid: interest left stays, none accrues', type: 'simple', list: [entry(30, 0, 10000)], seen: 90, principal: 0, interest: 200 },
    { name: 'compound stops too once the principal is 0', type: 'compound', list: [entry(30, 0, 10000)], seen: 365, principal: 0, interest: 200 },
    {
      name: 'a repayment dated before the last accrual adds nothing for the gap',
      type: 'simple',
      list: [entry(30, 200, 0), entry('2025-12-01T10:00:00', 0, 0)],
      seen: 30,
      principal: 10000,
      interest: 0,
    },
    {
      name: 'entries are taken in date order, not in stored order',
      type: 'simple',
      // Listed first by date, it is taken before day 30 and counts no interest for the gap.
      list: [entry(30, 200, 0), entry(10, 0, 1000)],
      seen: 60,
      principal: 9000,
      interest: 180 + 0,
    },
    { name: 'interest paid beyond what accrued is lost', type: 'simple', list: [entry(15, 500, 0)], seen: 45, principal: 10000, interest: 200 },
    { name: 'a moment before the pledge accrues nothing', type: 'simple', list: [], seen: -5, principal: 10000, interest: 0 },
  ])('$name', ({ type, list, seen, principal, interest }) => {
    const p = loanPosition(10000, 2, '2026-01-01', payments(...list), type, day(seen));
    expect(p.currentPrincipal).toBe(principal);
    expect(p.accruedInterest).toBe(interest);
  });

  it('adds up what was paid; unreadable payments or entries without a date count as none', () => {
    const list = payments(entry(30, 200, 0), entry(40, 50, 950), { amount: 999, interest_covered: 999 });
    expect(loanPosition(10000, 2, '2026-01-01', list, 'simple', day(40))).toMatchObject({
      totalInterestPaid: 250,
      totalPrincipalPaid: 950,
      currentPrincipal: 9050,
    });
    for (const stored of ['not json', '{"date":1}', '', null]) {
      expect(loanPosition(10000, 2, '2026-01-01', stored, 'simple', day(45))).toEqual({
        currentPrincipal: 10000,
        accruedInterest: 300,
        totalInterestPaid: 0,
        totalPrincipalPaid: 0,
      });
    }
  });
});

describe('repayment split', () => {
  it.each([
    { type: 'both', amount: 5000, accrued: 300, interest: 300, principal: 4700 },
    { type: 'both', amount: 300, accrued: 300, interest: 300, principal: 0 },
    { type: 'both', amount: 200, accrued: 300, interest: 200, principal: 0 },
    { type: 'both', amount: 1000.1, accrued: 301.5, interest: 301.5, principal: 698.6 },
    { type: 'interest', amount: 5000, accrued: 300, interest: 5000, principal: 0 },
    { type: 'principal', amount: 5000, accrued: 300, interest: 0, principal: 5000 },
  ] as const)('$type ₹$amount with ₹$accrued accrued', ({ type, amount, accrued, interest, principal }) => {
    const s = splitPayment(type, amount, accrued);
    expect(s).toEqual({ interestCovered: interest, principalCovered: principal });
    expect(Math.round((s.interestCovered + s.principalCovered) * 100)).toBe(Math.round(amount * 100));
  });

  it('a principal payment of the whole loan brings the principal to 0 with interest unpaid', () => {
    const s = splitPayment('principal', 10000, 300);
    const p = loanPosition(10000, 2, '2026-01-01', payments({ date: at(45), amount: 10000, type: 'principal', interest_covered: s.interestCovered, principal_covered: s.principalCovered }), 'simple', day(45));
    expect(p).toMatchObject({ currentPrincipal: 0, accruedInterest: 300, totalPrincipalPaid: 10000 });
  });
});

describe('girvi settings', () => {
  it.each([
    { stored: '{"licenceNumber":" ML/123 ","maxMonthlyRate":"2.5"}', config: { licenceNumber: 'ML/123', maxMonthlyRate: 2.5 } },
    { stored: 'not json', config: { licenceNumber: '', maxMonthlyRate: 0 } },
    { stored: '[1]', config: { licenceNumber: '', maxMonthlyRate: 0 } },
    { stored: '{"maxMonthlyRate":-1}', config: { licenceNumber: '', maxMonthlyRate: 0 } },
  ])('reads $stored', ({ stored, config }) => {
    expect(readGirviConfig(stored)).toEqual(config);
  });

  it.each([
    { rate: 2.5, ceiling: 2, over: true },
    { rate: 2, ceiling: 2, over: false },
    { rate: '2.004', ceiling: 2, over: false },
    { rate: 2.01, ceiling: 2, over: true },
    { rate: 9, ceiling: 0, over: false },
  ])('rate $rate against a ceiling of $ceiling', ({ rate, ceiling, over }) => {
    expect(overCeiling(rate, { maxMonthlyRate: ceiling })).toBe(over);
  });
});
