import { lineWeight } from '../billTypes';
import { num, r2 } from '../reports/helpers';

/**
 * Rupees as whole paise, rounded as `r2` rounds (halves away from 0, the binary noise of a stored
 * amount dropped first). Only an amount within a hair of half a paisa needs r2's exact reading;
 * the others round as they are, which is much quicker on a year of bills.
 */
export function toPaise(rupees: unknown): number {
  const x = num(rupees);
  const paise = x * 100;
  const fraction = Math.abs(paise - Math.trunc(paise));
  if (Math.abs(fraction - 0.5) > 1e-6 + Math.abs(paise) * 1e-14) return Math.round(paise) || 0;
  return Math.round(r2(x) * 100) || 0;
}

/** Whole paise as rupees. */
export const fromPaise = (paise: number): number => r2(paise / 100);

/**
 * `total` paise shared in proportion to `weights` (none below 0, at least one above 0), so that
 * the shares add up to `total` exactly: each gets the whole paise of its part, and the paise left
 * over go one each to the largest remainders (the earlier line first on a tie).
 */
export function sharePaise(total: number, weights: readonly number[]): number[] {
  if (weights.length === 1) return weights[0]! > 0 ? [total] : [0];
  const sum = weights.reduce((s, w) => s + w, 0);
  if (weights.length === 0 || !(sum > 0)) return weights.map(() => 0);
  const sign = total < 0 ? -1 : 1;
  const whole = Math.abs(total);
  const exact = weights.map((w) => (whole * w) / sum);
  const shares = exact.map((e) => Math.floor(e));
  let left = whole - shares.reduce((s, v) => s + v, 0);
  if (left === 0) return shares.map((v) => v * sign || 0);
  const order = exact.map((e, i) => ({ i, rest: e - Math.floor(e) })).sort((a, b) => b.rest - a.rest || a.i - b.i);
  for (let k = 0; left > 0 && k < order.length; k++, left--) shares[order[k]!.i]! += 1;
  return shares.map((v) => v * sign || 0);
}

/**
 * What each line's share of its bill is weighed by: its amount (`totalValue`); when no line has
 * one, its weight; when no line has a weight either, every line alike.
 */
export function lineWeights(lines: readonly Record<string, unknown>[]): number[] {
  const amounts = lines.map((l) => Math.max(0, num(l.totalValue)));
  if (amounts.some((a) => a > 0)) return amounts;
  const weights = lines.map((l) => Math.max(0, lineWeight(l)));
  if (weights.some((w) => w > 0)) return weights;
  return lines.map(() => 1);
}
