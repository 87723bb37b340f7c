import { describe, expect, it } from 'vitest';
import { amountError, defaultReturnDay, issueMoment, longOutOf, longOutTotals, receiptPreview, shortJobId, wastageOf } from './jobLogic';

describe('wastage of a receipt', () => {
  it.each([
    [50, 48.75, 1.25],
    [50, 50, 0],
    [50, 50.1, -0.1],
    [41.699, 41.621, 0.078],
    [0.3, 0.1, 0.2],
    [116.558, 113.73, 2.828],
  ])('issued %s g, received %s g: %s g', (issued, received, wastage) => {
    expect(wastageOf(issued, received)).toBe(wastage);
  });

  it.each([
    ['', { wastage: null, overIssued: false }],
    ['.', { wastage: null, overIssued: false }],
    ['48.750', { wastage: 1.25, overIssued: false }],
    ['50', { wastage: 0, overIssued: false }],
    ['50.100', { wastage: -0.1, overIssued: true }],
    ['50.001', { wastage: -0.001, overIssued: true }],
  ])('50.000 g issued, %j typed', (typed, preview) => {
    expect(receiptPreview('50.000', typed)).toEqual(preview);
  });
});

describe('typed amounts and weights', () => {
  it.each([
    ['12.5', {}, null],
    ['0', {}, null],
    ['', {}, null],
    ['', { required: true }, 'Labour Charge (₹) must be a number of 0 or more.'],
    ['-1', {}, 'Labour Charge (₹) must be a number of 0 or more.'],
    ['1.2.3', {}, 'Labour Charge (₹) must be a number of 0 or more.'],
    ['abc', {}, 'Labour Charge (₹) must be a number of 0 or more.'],
    ['.', {}, 'Labour Charge (₹) must be a number of 0 or more.'],
    ['0', { positive: true }, 'Labour Charge (₹) must be a number above 0.'],
    ['', { positive: true }, 'Labour Charge (₹) must be a number above 0.'],
    ['0.001', { positive: true }, null],
  ])('%j %j', (typed, opts, error) => {
    expect(amountError(typed, 'Labour Charge (₹)', opts)).toBe(error);
  });
});

describe('dates and ids of a new job', () => {
  it('stores the issue moment with a blank and proposes a return three days on', () => {
    const at = new Date(2026, 1, 27, 9, 5, 7);
    expect(issueMoment(at)).toBe('2026-02-27 09:05:07');
    expect(defaultReturnDay(at)).toBe('2026-03-02');
    expect(defaultReturnDay(new Date(2024, 1, 27, 23, 59))).toBe('2024-03-01');
  });

  it('shows the first ten characters of the id', () => {
    expect(shortJobId('kjob_1767500000000')).toBe('kjob_17675...');
  });
});

describe('jobs out too long', () => {
  it.each([
    ['2026-01-15', '2026-12-15', 'none'],
    ['2026-01-15', '2026-12-16', 'flagged'],
    ['2026-01-15', '2027-01-15', 'flagged'],
    ['2026-01-15', '2027-01-16', 'supplied'],
    ['2026-01-15 10:30:00', '2026-12-16', 'flagged'],
    ['2026-01-15T10:30:00', '2026-12-15', 'none'],
    ['', '2026-12-15', 'flagged'],
    ['someday', '2026-12-15', 'flagged'],
  ])('issued %j, on %s: %s', (issued, today, mark) => {
    expect(longOutOf(issued, today)).toBe(mark);
  });

  it('adds up the banner: count, weight and fine weight by purity', () => {
    expect(
      longOutTotals([
        { purity: '22K', jobs: 2, weight: 100.001 },
        { purity: '24K', jobs: 1, weight: 10 },
        { purity: 'Fine Silver', jobs: 1, weight: '50' },
        { purity: 'odd', jobs: 1, weight: 5 },
      ]),
    ).toEqual({ jobs: 5, weight: 165.001, fine: 151.541 }); // 91.601 + 9.990 + 49.950; the unknown purity adds no fine weight
  });
});
