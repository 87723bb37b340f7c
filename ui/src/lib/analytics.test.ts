import { describe, expect, it } from 'vitest';
import { buildAnalytics, modeWeight, rank, type AnalyticsRows, type BillsRow, type LineGroupRow } from './analytics';
import { axisMoney, cashflowMargin, creditPercent, netCashflowText, percentText } from './analyticsFormat';

const NO_ROWS: AnalyticsRows = { bills: [], urdDays: [], lines: [] };
const MARCH = { from: '2026-03-01', to: '2026-03-31' };
const seen = (n: number) => String(n).padStart(19, '0');

/** A group of sale lines as sql/analytics/lines answers it. */
function group(name: string, value: number, extra: Partial<LineGroupRow> & { category?: string | null; metal?: string; purity?: string } = {}): LineGroupRow {
  const { category = 'Gold', metal = null, purity = '22K', ...row } = extra;
  return { label: JSON.stringify([metal, category, purity, name]), halves: null, lines: 1, value, first_seen: seen(1), last_seen: seen(1), ...row };
}
type DayFigures = Partial<Record<'bills' | 'sales' | 'purchases' | 'cash' | 'credit', unknown>>;
const day = (d: string, figures: DayFigures = {}): BillsRow => ({ kind: 'day', day: d, sales: 0, purchases: 0, cash: 0, credit: 0, ...figures });

describe('ranking', () => {
  const seven = new Map([
    ['Rings', 700],
    ['Chains', 650.4],
    ['Bangles', 600],
    ['Earrings', 550.5],
    ['Pendants', 500],
    ['Anklets', 120.25],
    ['Coins', 80.3],
  ]);

  it('keeps the five largest of seven and puts the rest together as Other', () => {
    expect(rank(seven, 5)).toEqual([
      { name: 'Rings', value: 700 },
      { name: 'Chains', value: 650 },
      { name: 'Bangles', value: 600 },
      { name: 'Earrings', value: 551 },
      { name: 'Pendants', value: 500 },
      { name: 'Other', value: 201 }, // 120.25 + 80.3, rounded once
    ]);
  });

  it.each<[string, number | undefined, number]>([
    ['without a limit', undefined, 7],
    ['with a limit the entries fit in', 7, 7],
  ])('%s keeps every entry and adds no Other', (_what, limit, n) => {
    const ranked = rank(seven, limit);
    expect(ranked).toHaveLength(n);
    expect(ranked.some((e) => e.name === 'Other')).toBe(false);
  });

  it('leaves equal values in the order they were first met', () => {
    expect(rank(new Map([['b', 5], ['a', 9], ['c', 5]])).map((e) => e.name)).toEqual(['a', 'b', 'c']);
  });
});

describe('the most frequent weight', () => {
  it.each<[string, { halves: number; count: number; lastSeen: string }[], { halves: number; count: number } | null]>([
    ['nothing recorded', [], null],
    ['one weight more often than the others', [{ halves: 9, count: 1, lastSeen: seen(1) }, { halves: 10, count: 2, lastSeen: seen(3) }], { halves: 10, count: 2 }],
    // 5.0 g was sold at 1 and 4, 4.5 g at 2 and 3: 4.5 g had its second sale first.
    ['a tie: the weight that got to the count first', [{ halves: 10, count: 2, lastSeen: seen(4) }, { halves: 9, count: 2, lastSeen: seen(3) }], { halves: 9, count: 2 }],
    ['a tie the other way round', [{ halves: 9, count: 2, lastSeen: seen(7) }, { halves: 10, count: 2, lastSeen: seen(5) }], { halves: 10, count: 2 }],
  ])('%s', (_what, counts, mode) => {
    expect(modeWeight(counts)).toEqual(mode);
  });
});

describe('sale lines', () => {
  it('shows 4.74, 4.76 and 5.2 g sold of one ornament as 5.0 g, twice', () => {
    // The statement rounds to half grams: 4.74 g is 9 halves, 4.76 g and 5.2 g are 10.
    const rows = [
      group('Gold Chain', 30000, { halves: 9, lines: 1, first_seen: seen(1), last_seen: seen(1) }),
      group('Gold Chain', 60000, { halves: 10, lines: 2, first_seen: seen(2), last_seen: seen(3) }),
    ];
    const a = buildAnalytics(MARCH, { ...NO_ROWS, lines: rows });
    expect(a.topOrnaments).toEqual([{ name: 'Gold Chain', value: 90000 }]);
    expect(a.popularWeights).toEqual([{ itemName: 'Gold Chain', weight: 5, occurrences: 2 }]);
  });

  it('merges the same name and weight across categories, and takes the later sale for the tie', () => {
    const rows = [
      group('Ring', 100, { halves: 8, lines: 2, last_seen: seen(9), category: 'Gold' }),
      group('Ring', 100, { halves: 8, lines: 1, last_seen: seen(2), category: 'Silver' }),
      group('Ring', 100, { halves: 6, lines: 3, last_seen: seen(5) }),
    ];
    // 4.0 g: three sales, the third at 9; 3.0 g: three sales by 5.
    expect(buildAnalytics(MARCH, { ...NO_ROWS, lines: rows }).popularWeights).toEqual([{ itemName: 'Ring', weight: 3, occurrences: 3 }]);
  });

  it('gives an ornament without a recorded weight 0 g sold 0 times', () => {
    const a = buildAnalytics(MARCH, { ...NO_ROWS, lines: [group('Coin', 500)] });
    expect(a.popularWeights).toEqual([{ itemName: 'Coin', weight: 0, occurrences: 0 }]);
  });

  it('names missing categories Other and missing names Unknown Item, and classes the metal', () => {
    const rows = [
      group('Chandi Payal', 300, { category: 'Gold', first_seen: seen(1) }),
      group('', 200, { category: null, purity: '22 K', first_seen: seen(2) }),
      group('PT950 ring', 150, { category: '', purity: '', first_seen: seen(3) }),
    ];
    const a = buildAnalytics(MARCH, { ...NO_ROWS, lines: rows });
    expect(a.categoryBreakdown).toEqual([
      { name: 'Other', value: 350 },
      { name: 'Gold', value: 300 },
    ]);
    expect(a.metalContribution).toEqual([
      { name: 'Silver', value: 300 },
      { name: 'Gold', value: 200 },
      { name: 'Other', value: 150 },
    ]);
    expect(a.topOrnaments.map((o) => o.name)).toEqual(['Chandi Payal', 'Unknown Item', 'PT950 ring']);
  });

  it('keeps ten ornaments, the best first, ties in the order they were first sold', () => {
    const rows = Array.from({ length: 12 }, (_, i) => group(`Item ${i}`, i < 3 ? 50 : 100 + i, { first_seen: seen(20 - i) }));
    expect(buildAnalytics(MARCH, { ...NO_ROWS, lines: rows }).topOrnaments.map((o) => o.name)).toEqual([
      'Item 11', 'Item 10', 'Item 9', 'Item 8', 'Item 7', 'Item 6', 'Item 5', 'Item 4', 'Item 3',
      'Item 2', // of the three at 50, item 2 was sold first
    ]);
  });

  it('shows Gold, Silver and Diamond at 0 when nothing was sold', () => {
    const a = buildAnalytics(MARCH, NO_ROWS);
    expect(a.categoryBreakdown).toEqual([
      { name: 'Gold', value: 0 },
      { name: 'Silver', value: 0 },
      { name: 'Diamond', value: 0 },
    ]);
    expect([a.metalContribution, a.topOrnaments, a.popularWeights, a.trendData]).toEqual([[], [], [], []]);
  });

  it('skips a group whose label is not a list', () => {
    const a = buildAnalytics(MARCH, { ...NO_ROWS, lines: [{ ...group('Ring', 10), label: 'not json' }, group('Chain', 20)] });
    expect(a.topOrnaments).toEqual([{ name: 'Chain', value: 20 }]);
  });
});

describe('trend', () => {
  const rows: AnalyticsRows = {
    ...NO_ROWS,
    bills: [day('2026-03-02', { sales: 1000.4, purchases: 200 }), day('2026-01-31', { sales: 500 }), day('2026-01-05', { sales: 250.5 })],
    urdDays: [{ day: '2026-03-02', amount: 99.6 }, { day: '2026-02-10', amount: 40 }],
  };

  it.each<[string, { from: string; to: string }, { period: string; sales: number; purchases: number }[]]>([
    ['daily for 56 days', { from: '2026-01-05', to: '2026-03-02' }, [
      { period: 'Jan 5, 2026', sales: 251, purchases: 0 },
      { period: 'Jan 31, 2026', sales: 500, purchases: 0 },
      { period: 'Feb 10, 2026', sales: 0, purchases: 40 },
      { period: 'Mar 2, 2026', sales: 1000, purchases: 300 },
    ]],
    ['monthly for 90 days', { from: '2026-01-01', to: '2026-04-01' }, [
      { period: 'Jan 26', sales: 751, purchases: 0 },
      { period: 'Feb 26', sales: 0, purchases: 40 },
      { period: 'Mar 26', sales: 1000, purchases: 300 },
    ]],
    ['quarterly for 400 days', { from: '2025-02-28', to: '2026-04-04' }, [{ period: "Q1 '26", sales: 1751, purchases: 340 }]],
  ])('%s, in calendar order, with the old metal as purchases', (_what, range, trend) => {
    expect(buildAnalytics(range, rows, 'en-US').trendData).toEqual(trend);
  });

  it('makes a period for a day with bills that count nowhere', () => {
    expect(buildAnalytics(MARCH, { ...NO_ROWS, bills: [day('2026-03-04', { bills: 2 })] }, 'en-US').trendData).toEqual([
      { period: 'Mar 4, 2026', sales: 0, purchases: 0 },
    ]);
  });
});

describe('totals and lists', () => {
  // The statement answers the largest sales and best customers with their places, in any order.
  const rows: AnalyticsRows = {
    ...NO_ROWS,
    bills: [
      { kind: 'customer', place: 2, id: 'gone', total: 700, name: null },
      day('2026-03-02', { sales: 1500, purchases: 300, cash: 900.4, credit: 600 }),
      { kind: 'sale', place: 2, id: 'b2', bill_number: 'EST-3', date: '2026-03-03T11:00:00', total: 700.4, name: null },
      { kind: 'sale', place: 1, id: 'b1', bill_number: '12', date: '2026-03-02T10:00:00', total: 1500, name: 'Asha' },
      day('2026-03-03', { sales: '700', cash: 700, credit: 'x' }),
      { kind: 'customer', place: 1, id: 'c1', total: 1500, name: 'Asha' },
    ],
    urdDays: [{ day: '2026-03-03', amount: 199.5 }],
  };

  it('adds revenue, purchases with the old metal, cash and credit in whole rupees', () => {
    const a = buildAnalytics(MARCH, rows);
    expect([a.totalRevenue, a.totalExpenses, a.cashVsCredit]).toEqual([2200, 500, { cash: 1600, credit: 600 }]);
  });

  it('puts the sales and customers in their places, naming walk-in sales and customers no longer on the list', () => {
    const a = buildAnalytics(MARCH, rows);
    expect(a.topSales).toEqual([
      { id: 'b1', billNumber: '12', date: '2026-03-02T10:00:00', customerName: 'Asha', total: 1500 },
      { id: 'b2', billNumber: 'EST-3', date: '2026-03-03T11:00:00', customerName: 'Walk-in Customer', total: 700 },
    ]);
    expect(a.topCustomers).toEqual([
      { customerId: 'c1', name: 'Asha', totalSales: 1500 },
      { customerId: 'gone', name: 'Unknown', totalSales: 700 },
    ]);
  });
});

describe('figures as shown', () => {
  it.each<[number, string]>([
    [0, '₹0'],
    [950, '₹950'],
    [999, '₹999'],
    [1000, '₹1.0K'],
    [12_549, '₹12.5K'],
    [12_550, '₹12.6K'], // halves up
    [99_999, '₹100.0K'],
    [100_000, '₹1.00L'],
    [450_000, '₹4.50L'],
    [9_999_999, '₹100.00L'],
    [10_000_000, '₹1.00Cr'],
    [125_000_000, '₹12.50Cr'],
    [-2500, '-₹2.5K'],
  ])('axis value %d reads %s', (value, text) => {
    expect(axisMoney(value)).toBe(text);
  });

  it.each<[number, number, string, string]>([
    [10_000, 4_000, '+₹6,000.00', '60.0%'],
    [10_000, 12_500, '-₹2,500.00', '-25.0%'],
    [3, 2, '+₹1.00', '33.3%'],
    [0, 0, '+₹0.00', '0.0%'],
    [0, 1_500, '-₹1,500.00', '0.0%'], // no revenue: no margin
    [12_34_567, 0, '+₹12,34,567.00', '100.0%'],
  ])('revenue %d and purchases %d: net %s, margin %s', (revenue, purchases, net, margin) => {
    expect(netCashflowText(revenue, purchases)).toBe(net);
    expect(percentText(cashflowMargin(revenue, purchases))).toBe(margin);
  });

  it.each<[number, number, string]>([
    [0, 0, '0.0%'],
    [750, 250, '25.0%'],
    [0, 500, '100.0%'],
    [2, 1, '33.3%'],
    [1, 2, '66.7%'],
  ])('cash %d and credit %d: credit is %s', (cash, credit, text) => {
    expect(percentText(creditPercent(cash, credit))).toBe(text);
  });
});
