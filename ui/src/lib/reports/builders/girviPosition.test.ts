import { describe, expect, it } from 'vitest';
import { payments } from './fixtures';
import { loanPosition } from './girviPosition';

// Pledged on 1 January 2026; moments as local times.
const day = (n: number, hour = 12) => new Date(2026, 0, 1 + n, hour, 0, 0);
const at = (n: number) => {
  const d = day(n, 10);
  const pad = (x: number) => String(x).padStart(2, '0');
  return `${d.getFullYear()}-${pad(d.getMonth() + 1)}-${pad(d.getDate())}T10:00:00`;
};

describe('girvi loan position', () => {
  it.each([
    { name: 'simple, 45 days, nothing paid', type: 'simple', list: [], seen: 45, principal: 10000, interest: 300 },
    { name: 'compound, 45 days', type: 'compound', list: [], seen: 45, principal: 10000, interest: 301.5 },
    {
      name: '₹200 of interest paid on day 30, seen on day 60',
      type: 'simple',
      list: [{ date: at(30), amount: 200, type: 'interest', interest_covered: 200, principal_covered: 0 }],
      seen: 60,
      principal: 10000,
      interest: 200,
    },
    {
      name: '"both" with ₹5,000 when ₹300 has accrued',
      type: 'simple',
      list: [{ date: at(45), amount: 5000, type: 'both', interest_covered: 300, principal_covered: 4700 }],
      seen: 45,
      principal: 5300,
      interest: 0,
    },
    {
      name: 'the whole principal repaid: no more interest',
      type: 'simple',
      list: [{ date: at(30), amount: 10000, type: 'principal', interest_covered: 0, principal_covered: 10000 }],
      seen: 90,
      principal: 0,
      interest: 200,
    },
    {
      name: 'a repayment dated before the last one adds nothing for the gap',
      type: 'simple',
      list: [
        { date: at(30), amount: 200, type: 'interest', interest_covered: 200, principal_covered: 0 },
        { date: '2025-12-01T10:00:00', amount: 0, type: 'interest', interest_covered: 0, principal_covered: 0 },
      ],
      seen: 30,
      principal: 10000,
      interest: 0,
    },
  ])('$name', ({ type, list, seen, principal, interest }) => {
    const p = loanPosition(10000, 2, '2026-01-01', payments(...list), type, day(seen));
    expect(p.currentPrincipal).toBe(principal);
    expect(p.accruedInterest).toBe(interest);
  });

  it('adds up what was paid, and reads unreadable payments as none', () => {
    const list = payments(
      { date: at(30), amount: 200, interest_covered: 200, principal_covered: 0 },
      { date: at(40), amount: 1000, interest_covered: 50, principal_covered: 950 },
      { amount: 999, interest_covered: 999 },
    );
    expect(loanPosition(10000, 2, '2026-01-01', list, 'simple', day(40))).toMatchObject({ totalInterestPaid: 250, totalPrincipalPaid: 950 });
    expect(loanPosition(10000, 2, '2026-01-01', 'not json', 'simple', day(45)).accruedInterest).toBe(300);
  });
});
