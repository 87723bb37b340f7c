import { describe, expect, it } from 'vitest';
import { roundTo } from '../../money';
import { dayOf, daysBetween, r2, r3, stamp } from '../helpers';

describe('stored moments', () => {
  it.each([
    ['2026-03-01', '2026-03-01'],
    ['2026-03-01T09:05:07', '2026-03-01T09:05:07'],
    ['2026-03-01 18:00:00', '2026-03-01T18:00:00'],
    ['2026-03-01T09:05', '2026-03-01T09:05:00'],
    ['05/03/2026', '2026-03-05'],
    ['5/3/2026 14:30', '2026-03-05T14:30:00'],
    ['2026-02-30', ''],
    ['soon', ''],
    ['', ''],
  ])('%j reads as %j', (stored, expected) => {
    expect(stamp(stored)).toBe(expected);
  });

  it('puts a blank-separated time in its place among T-separated ones', () => {
    // As stored text, the vendor payment at 18:00 would sort before the sale at 09:00.
    expect(stamp('2026-03-01 18:00:00') > stamp('2026-03-01T09:00:00')).toBe(true);
    expect(dayOf('2026-03-01 18:00:00')).toBe('2026-03-01');
  });

  it('reads a UTC moment as local time', () => {
    const at = new Date(Date.UTC(2026, 2, 1, 23, 0, 0));
    const local = `${at.getFullYear()}-${String(at.getMonth() + 1).padStart(2, '0')}-${String(at.getDate()).padStart(2, '0')}`;
    expect(dayOf('2026-03-01T23:00:00.000Z')).toBe(local);
  });

  it('counts calendar days', () => {
    expect(daysBetween('2026-03-01', '2026-03-13')).toBe(12);
    expect(daysBetween('2026-02-28', '2026-03-01')).toBe(1);
    expect(daysBetween('2024-02-28', '2024-03-01')).toBe(2);
    expect(daysBetween('2026-03-01', 'later')).toBeNaN();
  });
});

describe('rounding', () => {
  it.each([
    [8133.185, 8133.19],
    [1.005, 1.01],
    [-1.005, -1.01],
    [2.675, 2.68],
    [76215.325, 76215.33],
    [0.1 + 0.2, 0.3],
    [-0.001, 0],
    [965.25, 965.25],
    ['12.345', 12.35],
    ['x', 0],
  ])('r2(%j) is %j', (value, expected) => {
    expect(Object.is(r2(value), expected)).toBe(true);
  });

  it('gives what roundTo gives, on amounts and weights of every size', () => {
    let seed = 20260301;
    const next = () => {
      seed = (seed * 1103515245 + 12345) % 2147483648;
      return seed / 2147483648;
    };
    const differ: number[] = [];
    for (let i = 0; i < 50000; i++) {
      const magnitude = 10 ** Math.floor(next() * 9);
      // Products and sums like the builders round: rates × weights, tax halves, exact halves.
      const value = i % 3 === 0 ? Math.round(next() * magnitude * 1000) / 1000 + 0.0005 * (i % 2) : (next() - 0.2) * magnitude * (1 + next());
      if (!Object.is(r2(value), roundTo(value, 2)) || !Object.is(r3(value), roundTo(value, 3))) differ.push(value);
    }
    expect(differ).toEqual([]);
  });
});
