/**
 * Rounding of money and rates. Every rounding of an amount goes through `roundTo`, so a half is
 * always a half: 8133.185 is stored as 8133.18499999…, and the naive Math.round(x * 100) / 100
 * (or toFixed) would give 8133.18.
 */

/**
 * `value` rounded to `decimals` places, halves away from zero. The value is first read at 15
 * significant digits, which drops the binary noise of a sum or product (7226.499999999999
 * counts as 7226.5), and the decimal point is moved in the number's text, not by multiplying.
 * Anything that is not a finite number gives 0.
 */
export function roundTo(value: number, decimals: number): number {
  if (!Number.isFinite(value)) return 0;
  const clean = Math.abs(Number(value.toPrecision(15)));
  const [digits, exponent] = clean.toExponential().split('e');
  const shifted = Math.round(Number(`${digits}e${Number(exponent) + decimals}`));
  const rounded = Number(`${shifted}e${-decimals}`);
  return value < 0 && rounded !== 0 ? -rounded : rounded;
}

/** Rupees and rates to the paisa: 2 decimals. */
export const round2 = (value: number): number => roundTo(value, 2);

/** Whole rupees, halves up: 72700.5 → 72701, 200000.01 → 200000. */
export const roundRupees = (value: number): number => roundTo(value, 0);
