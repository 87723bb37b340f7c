import { describe, expect, it } from 'vitest';
import { round2, roundRupees, roundTo } from './money';

describe('rounding to the paisa', () => {
  it.each([
    // Halves whose binary form sits just below the half: Math.round(x * 100), toFixed or the
    // Number.EPSILON nudge each get some of these wrong.
    [8133.185, 8133.19],
    [1.005, 1.01],
    [1.255, 1.26],
    [74.925, 74.93],
    [1024.215, 1024.22],
    [5000.005, 5000.01],
    [12345678.905, 12345678.91],
    // Products and sums carry binary noise: 1.1 × 1.15 is 1.265 exactly.
    [1.1 * 1.15, 1.27],
    [0.1 + 0.2, 0.3],
    [7450 * 0.97, 7226.5],
    [4602.0274, 4602.03],
    [4602.0249, 4602.02],
    [-1.005, -1.01],
    [0, 0],
  ])('round2(%s) → %s', (value, rounded) => {
    expect(round2(value)).toBe(rounded);
  });

  it.each([[-0.001], [0.004], [Number.NaN], [Number.POSITIVE_INFINITY]])('round2(%s) is a plain 0', (value) => {
    expect(Object.is(round2(value), 0)).toBe(true);
  });
});

describe('rounding to whole rupees', () => {
  it.each([
    [72700.5, 72701],
    [72700.49, 72700],
    [200000.01, 200000],
    [0.5, 1],
    [92700 - 20000.5, 72700], // 72699.5 → 72700
    [-2.5, -3],
  ])('roundRupees(%s) → %s', (value, rounded) => {
    expect(roundRupees(value)).toBe(rounded);
  });

  it('rounds to any number of places', () => {
    expect(roundTo(12.34567, 3)).toBe(12.346);
    expect(roundTo(1234.5, -2)).toBe(1200);
  });
});
