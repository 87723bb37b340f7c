import { describe, expect, it } from 'vitest';
import { formatMoney, formatWeight, keepDecimal, keepDigits, toNumber } from './format';

describe('money and weights', () => {
  it.each([
    [0, '₹0.00'],
    [999.5, '₹999.50'],
    [199999, '₹1,99,999.00'],
    [12345678.9, '₹1,23,45,678.90'],
    [-1500, '-₹1,500.00'],
    [-0.001, '₹0.00'],
    [Number.NaN, '₹0.00'],
    // Halves held just below in binary still round up.
    [76215.325, '₹76,215.33'],
    [8133.185, '₹8,133.19'],
  ])('formatMoney(%s) → %s', (value, text) => {
    expect(formatMoney(value)).toBe(text);
  });

  it.each([
    [12.3456, '12.346 g'],
    [1000, '1,000.000 g'],
    [0.5, '0.500 g'],
    [1.0005, '1.001 g'],
  ])('formatWeight(%s) → %s', (grams, text) => {
    expect(formatWeight(grams)).toBe(text);
  });
});

describe('typed numbers', () => {
  it.each([
    ['12.5', 12.5],
    [' 7 ', 7],
    ['.5', 0.5],
    ['5.', 5],
    ['', 0],
    ['abc', 0],
    ['1.2.3', 0],
    ['1e5', 0],
    [42, 42],
    [Number.POSITIVE_INFINITY, 0],
    [null, 0],
  ])('toNumber(%j) → %s', (value, n) => {
    expect(toNumber(value)).toBe(n);
  });

  it.each([
    ['12a.3.4', '12.34'],
    ['..5', '.5'],
    ['₹1,000', '1000'],
  ])('keepDecimal(%j) → %j', (typed, kept) => {
    expect(keepDecimal(typed)).toBe(kept);
  });

  it('keepDigits drops letters and cuts to the limit', () => {
    expect(keepDigits('12a34')).toBe('1234');
    expect(keepDigits('1234567890', 8)).toBe('12345678');
  });
});
