import { describe, expect, it } from 'vitest';
import { parseTypedDate } from './CalendarButton';
import { deskBillType, typedDate } from './deskStore';
import { shownNumber } from './NumberInput';
import { badgeTexts } from './RateBadge';

describe('numbers in fields not being edited', () => {
  it.each<[number, number | 'whole', string]>([
    [0, 3, ''],
    [10.5, 3, '10.500'],
    [7226.5, 2, '7226.50'],
    // A half held just below in binary still rounds up.
    [1.0005, 3, '1.001'],
    [2, 'whole', '2'],
    [0, 'whole', ''],
  ])('%s with %s decimals shows %j', (value, decimals, text) => {
    expect(shownNumber(value, decimals)).toBe(text);
  });
});

describe('bill dates', () => {
  it.each<[string, [number, number, number] | null]>([
    ['05/03/2025', [2025, 2, 5]],
    ['5/3/2025', [2025, 2, 5]],
    [' 31/12/2026 ', [2026, 11, 31]],
    ['2025-03-05', null],
    ['5/3/25', null],
    ['', null],
  ])('%j reads as %j', (text, ymd) => {
    const d = parseTypedDate(text);
    expect(d && [d.getFullYear(), d.getMonth(), d.getDate()]).toEqual(ymd);
  });

  it('writes a picked day with two-digit day and month', () => {
    expect(typedDate(new Date(2025, 2, 5))).toBe('05/03/2025');
    expect(parseTypedDate(typedDate(new Date(2026, 11, 14)))?.getDate()).toBe(14);
  });

  it.each([
    ['Estimate', 'Estimate'],
    ['quotation', 'Estimate'],
    ['GST Invoice', 'GST Invoice'],
    ['sale', 'GST Invoice'],
    [null, 'GST Invoice'],
  ])('a stored %j bill is edited as %j', (stored, type) => {
    expect(deskBillType(stored)).toBe(type);
  });
});

describe('the rate badge', () => {
  it('shows the 22K rate and the silver rate', () => {
    expect(badgeTexts({ gold22: 7450, gold24: 8133.19, silver: 92.5 })).toEqual([
      "Today's Gold: ₹7,450.00/g (22K)",
      "Today's Silver: ₹92.50/g",
    ]);
  });
});
