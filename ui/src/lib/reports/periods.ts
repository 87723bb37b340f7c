import { financialYearOf, localDate, type DayRange } from '../dates';

/** The report screen's period presets: local YYYY-MM-DD ranges. */

export type { DayRange } from '../dates';

export type PeriodPreset = 'Today' | 'Yesterday' | 'This month' | 'Last month' | 'This quarter' | 'Financial year' | 'All time';

export const PERIOD_PRESETS: readonly PeriodPreset[] = ['Today', 'Yesterday', 'This month', 'Last month', 'This quarter', 'Financial year', 'All time'];

const day = (y: number, m: number, d: number) => localDate(new Date(y, m, d));

/** The range a preset stands for on the day `now`. */
export function presetRange(preset: PeriodPreset, now: Date = new Date()): DayRange {
  const y = now.getFullYear();
  const m = now.getMonth();
  const today = localDate(now);
  switch (preset) {
    case 'Today':
      return { from: today, to: today };
    case 'Yesterday': {
      const d = day(y, m, now.getDate() - 1);
      return { from: d, to: d };
    }
    case 'This month':
      return { from: day(y, m, 1), to: day(y, m + 1, 0) };
    case 'Last month':
      return { from: day(y, m - 1, 1), to: day(y, m, 0) };
    case 'This quarter': {
      const q = Math.floor(m / 3) * 3;
      return { from: day(y, q, 1), to: day(y, q + 3, 0) };
    }
    case 'Financial year': {
      const start = financialYearOf(now);
      return { from: day(start, 3, 1), to: day(start + 1, 2, 31) };
    }
    case 'All time':
      return { from: '2000-01-01', to: today };
  }
}

/** The preset whose range is exactly this one today, if any (the first in menu order). */
export function presetOf(range: DayRange, now: Date = new Date()): PeriodPreset | null {
  return PERIOD_PRESETS.find((p) => {
    const r = presetRange(p, now);
    return r.from === range.from && r.to === range.to;
  }) ?? null;
}
