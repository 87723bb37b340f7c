import { describe, expect, it } from 'vitest';
import {
  agingOf,
  chipCounts,
  chipLabel,
  enterTarget,
  freshFilters,
  moveHighlight,
  pageButtons,
  pageCount,
  showingRange,
  sortDebtors,
  statusOf,
  suggestions,
  summarize,
  toDebtors,
  typedThreshold,
  visibleDebtors,
  wholeDaysSince,
  type Chip,
  type Debtor,
  type DebtorRow,
  type ListFilters,
} from './debtors';

const NOW = new Date(2026, 2, 31, 15, 0, 0); // 31 Mar 2026, 15:00 local

const row = (over: Partial<DebtorRow> = {}): DebtorRow => ({
  id: 'c1',
  name: 'Asha',
  phone: '9876543210',
  address: '',
  advance: 0,
  outstanding: 1000,
  bills: 1,
  last_bill: '2026-03-20T10:00:00',
  oldest_bill: '2026-03-20T10:00:00',
  last_paid: null,
  last_paid_amount: null,
  ...over,
});

const debtor = (over: Partial<DebtorRow> = {}): Debtor => toDebtors([row(over)], NOW)[0]!;

describe('days and aging', () => {
  it.each([
    // a bill 31 whole days old is over 30; exactly 30 is current
    ['2026-02-28T15:00:00', 31, '> 30 Days'],
    ['2026-03-01T15:00:00', 30, 'Current'],
    ['2026-03-01T15:00:01', 29, 'Current'],
    ['2026-03-01', 30, 'Current'],
    ['2026-01-30T15:00:00', 60, '> 30 Days'],
    ['2026-01-29T15:00:00', 61, '> 60 Days'],
    ['2025-12-30T15:00:00', 91, '> 90 Days'],
    ['2026-04-05T10:00:00', 0, 'Current'], // dated ahead
  ])('a bill of %s is %i days old: %s', (date, days, status) => {
    expect(wholeDaysSince(date, NOW)).toBe(days);
    expect(agingOf(days)).toBe(status);
    expect(debtor({ oldest_bill: date }).status).toBe(status);
  });

  it('reads an unreadable or missing oldest date as 0 days', () => {
    expect(debtor({ oldest_bill: null }).daysOutstanding).toBe(0);
    expect(debtor({ oldest_bill: '05/11/2023' }).daysOutstanding).toBe(0);
  });

  it.each([
    [1000, 1000.01, 100, 'Advance Credit'],
    [1000, 1000, 100, '> 90 Days'], // an advance equal to the debt is not above it
    [0, 1000, 0, 'Advance Credit'], // advance only, nothing owed
    [500, 0, 45, '> 30 Days'],
  ])('owing %d with an advance of %d, %d days: %s', (owed, advance, days, status) => {
    expect(statusOf(owed, advance, days)).toBe(status);
  });

  it('counts days since the last payment from the payment, or from the oldest bill when there is none', () => {
    expect(debtor({ oldest_bill: '2026-01-01T10:00:00', last_paid: '2026-03-21T10:00:00', last_paid_amount: 200 }).daysSinceLastPayment).toBe(10);
    expect(debtor({ oldest_bill: '2026-01-01T10:00:00' }).daysSinceLastPayment).toBe(89);
  });

  it('lists a customer with only an advance with nothing outstanding and status "Advance Credit"', () => {
    const d = debtor({ advance: 1000, outstanding: 0, bills: 0, last_bill: null, oldest_bill: null });
    expect(d).toMatchObject({ totalOutstanding: 0, pendingBills: 0, status: 'Advance Credit', lastBillDate: null, daysOutstanding: 0 });
  });
});

describe('the order of the list', () => {
  it('puts the largest outstanding less advance first, ties by name', () => {
    const list = toDebtors(
      [
        row({ id: 'a', name: 'Zara', outstanding: 5000, advance: 0 }),
        row({ id: 'b', name: 'Bina', outstanding: 9000, advance: 6000 }), // 3000 net
        row({ id: 'c', name: 'Chetan', outstanding: 4000, advance: 0 }),
        row({ id: 'd', name: 'Amit', outstanding: 4000, advance: 0 }),
        row({ id: 'e', name: 'Esha', outstanding: 0, advance: 1000 }), // -1000 net
      ],
      NOW,
    );
    expect(list.map((d) => d.id)).toEqual(['a', 'd', 'c', 'b', 'e']);
  });

  const list = toDebtors(
    [
      row({ id: 'a', name: 'meena', outstanding: 300, oldest_bill: '2026-03-01T10:00:00', last_bill: '2026-03-10T10:00:00' }),
      row({ id: 'b', name: 'Arjun', outstanding: 900, oldest_bill: '2025-12-01T10:00:00', last_bill: '2026-03-25T10:00:00' }),
      row({ id: 'c', name: 'Kiran', outstanding: 500, oldest_bill: '2026-01-01T10:00:00', last_bill: null }),
    ],
    NOW,
  );
  it.each([
    ['outstanding', ['b', 'c', 'a']],
    ['days', ['b', 'c', 'a']],
    ['name', ['b', 'c', 'a']],
    ['lastBill', ['b', 'a', 'c']],
  ] as const)('sorted by %s', (sort, ids) => {
    expect(sortDebtors(list, sort).map((d) => d.id)).toEqual(ids);
  });

  it('sorts names without regard to case', () => {
    expect(sortDebtors(list, 'name').map((d) => d.name)).toEqual(['Arjun', 'Kiran', 'meena']);
  });
});

describe('quick filters and the other filters', () => {
  const list = toDebtors(
    [
      // 40 days owed, paid 35 days ago
      row({ id: 'p35', name: 'Ravi Kumar', phone: '9123456780', outstanding: 60000, oldest_bill: '2026-02-19T15:00:00', last_paid: '2026-02-24T15:00:00', last_paid_amount: 100 }),
      // 95 days owed, never paid
      row({ id: 'old', name: 'Sita', phone: '9000000001', outstanding: 50000, oldest_bill: '2025-12-26T15:00:00' }),
      // 61 days owed, paid yesterday
      row({ id: 'fresh', name: 'Gopal', phone: '', outstanding: 20000, oldest_bill: '2026-01-29T15:00:00', last_paid: '2026-03-30T15:00:00', last_paid_amount: 500 }),
      // 10 days
      row({ id: 'new', name: 'Asha', phone: '9876543210', outstanding: 49999.99, oldest_bill: '2026-03-21T15:00:00' }),
    ],
    NOW,
  );
  const ids = (chip: Chip, f: Partial<ListFilters> = {}) => visibleDebtors(list, chip, { ...freshFilters(), ...f }, 50000).map((d) => d.id);

  it.each([
    ['all', ['p35', 'old', 'new', 'fresh']],
    ['noPay30', ['p35', 'old']],
    ['noPay60', ['old']],
    ['noPay90', ['old']],
    ['highValue', ['p35', 'old']], // at least the threshold
    ['reminder', ['p35', 'old', 'fresh']],
  ] as const)('the chip %s keeps %j', (chip, kept) => {
    expect(ids(chip)).toEqual(kept);
  });

  it('counts every chip over the whole list, and shows a count only above 0', () => {
    expect(chipCounts(list, 50000)).toEqual({ all: 4, noPay30: 2, noPay60: 1, noPay90: 1, highValue: 2, reminder: 3 });
    expect(chipCounts(list, 1e9).highValue).toBe(0);
    expect(chipLabel('High Value Credit', 0)).toBe('High Value Credit');
    expect(chipLabel('Reminder', 3)).toBe('Reminder (3)');
  });

  it.each([
    [{ search: 'KUMAR' }, ['p35']],
    [{ search: '  sita ' }, ['old']],
    [{ search: '98765' }, ['new']],
    [{ days: '60' }, ['old', 'fresh']],
    [{ days: '90' }, ['old']],
    [{ min: '50000' }, ['p35', 'old']],
    [{ max: '50000' }, ['old', 'new', 'fresh']],
    [{ max: '0' }, ['p35', 'old', 'new', 'fresh']], // a maximum of 0 applies nothing
    [{ min: 'abc' }, ['p35', 'old', 'new', 'fresh']], // unreadable counts as 0
    [{ days: '30', search: 'a', sort: 'name' }, ['fresh', 'p35', 'old']],
  ] as const)('filters %j keep %j', (f, kept) => {
    expect(ids('all', f as Partial<ListFilters>)).toEqual(kept);
  });

  it('applies the chip and the filters together', () => {
    expect(ids('reminder', { days: '60', sort: 'name' })).toEqual(['fresh', 'old']);
  });

  it.each([
    ['100', 100],
    ['2500.5', 2500.5],
    ['0', null],
    ['', null],
    ['abc', null],
  ])('a threshold typed %j saves %j', (typed, saved) => {
    expect(typedThreshold(typed)).toBe(saved);
  });
});

describe('the search box', () => {
  const many = toDebtors(
    Array.from({ length: 14 }, (_, i) => row({ id: `k${i}`, name: `Kumar ${String(i).padStart(2, '0')}`, outstanding: 1000 - i })),
    NOW,
  );
  const list = [...many, ...toDebtors([row({ id: 'r', name: 'Ravi', phone: '9111111111' }), row({ id: 'rv', name: 'Ravindra', phone: '9222222222' })], NOW)];

  it('lists up to 10 matches, none for an empty text', () => {
    expect(suggestions(list, 'kumar')).toHaveLength(10);
    expect(suggestions(list, ' ')).toEqual([]);
    expect(suggestions(list, 'zzz')).toEqual([]);
  });

  it.each([
    // [text, highlight, who opens]
    ['ravi', 1, 'rv'], // the highlighted one
    ['9222', -1, 'rv'], // the only match
    ['RAVI', -1, 'r'], // two match; the name equals the text
    ['rav', -1, null], // two match, no name equals it
    ['', -1, null],
  ])('Enter on %j with highlight %i opens %j', (text, highlight, who) => {
    expect(enterTarget(list, suggestions(list, text), highlight, text)?.id ?? null).toBe(who);
  });

  it.each([
    [-1, 1, 3, 0],
    [-1, -1, 3, 2],
    [0, 1, 3, 1],
    [2, 1, 3, 2],
    [0, -1, 3, 0],
    [1, 1, 0, -1],
  ] as const)('from %i, a step of %i over %i suggestions lands on %i', (from, step, count, to) => {
    expect(moveHighlight(from, step, count)).toBe(to);
  });
});

describe('pages', () => {
  it.each([
    [7, 9, [5, 6, 7, 8, 9]],
    [1, 9, [1, 2, 3, 4, 5]],
    [2, 9, [1, 2, 3, 4, 5]],
    [9, 9, [7, 8, 9]],
    [1, 1, [1]],
    [3, 4, [1, 2, 3, 4]],
  ])('page %i of %i shows the buttons %j', (page, pages, buttons) => {
    expect(pageButtons(page, pages)).toEqual(buttons);
  });

  it.each([
    [1, 20, 57, { first: 1, last: 20 }],
    [3, 20, 57, { first: 41, last: 57 }],
    [1, 10, 0, null],
  ])('page %i of %i rows over %i customers shows %j', (page, size, n, range) => {
    expect(showingRange(page, size, n)).toEqual(range);
  });

  it('has one page even when nobody is listed', () => {
    expect(pageCount(0, 20)).toBe(1);
    expect(pageCount(41, 20)).toBe(3);
  });
});

describe('the summary', () => {
  const list = toDebtors(
    [
      row({ id: 'a', name: 'A', outstanding: 1000, oldest_bill: '2026-03-25T10:00:00' }), // current
      row({ id: 'b', name: 'B', outstanding: 2000.5, oldest_bill: '2026-02-20T10:00:00' }), // 30-60
      row({ id: 'c', name: 'C', outstanding: 4000, oldest_bill: '2025-11-01T10:00:00' }), // > 90
      row({ id: 'd', name: 'D', outstanding: 0, advance: 700, oldest_bill: null }), // advance only
    ],
    NOW,
  );

  it('adds up the whole list, overdue being above 30 days', () => {
    const s = summarize(list);
    expect(s).toMatchObject({ customers: 4, outstanding: 7000.5, overdue: 6000.5, current: 1000 });
    expect(s.top.map((d) => d.id)).toEqual(['c', 'b', 'a', 'd']);
    expect(s.reminders.map((d) => d.id)).toEqual(['c', 'b']);
  });

  it('leaves out the empty buckets of the ring except the current one', () => {
    expect(summarize(list).aging).toEqual([
      { label: 'Current (0-30 Days)', color: '#22c55e', amount: 1000 },
      { label: '30-60 Days', color: '#facc15', amount: 2000.5 },
      { label: '> 90 Days', color: '#ef4444', amount: 4000 },
    ]);
    expect(summarize([]).aging).toEqual([{ label: 'Current (0-30 Days)', color: '#22c55e', amount: 0 }]);
    expect(summarize(toDebtors([row({ oldest_bill: '2026-01-15T10:00:00' })], NOW)).aging.map((a) => a.color)).toEqual(['#22c55e', '#f97316']);
  });

  it('takes the first five as top customers and the first three above 30 days as reminders', () => {
    const big = toDebtors(
      Array.from({ length: 8 }, (_, i) => row({ id: `x${i}`, name: `X${i}`, outstanding: 100 * (8 - i), oldest_bill: i % 2 ? '2026-01-01T10:00:00' : '2026-03-30T10:00:00' })),
      NOW,
    );
    const s = summarize(big);
    expect(s.top.map((d) => d.id)).toEqual(['x0', 'x1', 'x2', 'x3', 'x4']);
    expect(s.reminders.map((d) => d.id)).toEqual(['x1', 'x3', 'x5']);
  });
});
